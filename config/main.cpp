/*
 * Runs the config program: the parsed command line either prints text and returns at once, or
 * leads to the dialog, whose start() result becomes the exit code.
 */
#include "common/commandline.h"
#include "config/configapp.h"
#include "config/options.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Before Qt, so that these work without a display.
    std::string error;
    switch (parseConfigOptions(argc, argv, error)) {
    case ConfigRun::HELP:
        std::fputs(CONFIG_USAGE, stdout);
        return 0;
    case ConfigRun::VERSION:
        std::printf("config (3D Chess) %s\n", buildVersion());
        return 0;
    case ConfigRun::WRONG:
        return reportUsageError("config", error);
    case ConfigRun::DIALOG:
        // Only this case goes on to create the ConfigApp.
        break;
    }
    ConfigApp app(argc, argv);
    return app.start();
}
