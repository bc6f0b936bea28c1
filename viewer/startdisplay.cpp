#include "viewer/startdisplay.h"

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

LaunchResult runAndWait(const char* path, const char* name) {
    char* argv[] = {const_cast<char*>(name), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) != 0)
        return LaunchResult::NOT_STARTED;
    int status = 0;
    pid_t ended = 0;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    return ended == child ? LaunchResult::FINISHED : LaunchResult::WAIT_FAILED;
}

bool readStartSettings(const char* settingsPath, const char* configPath, const char* configName,
                       const MessageFn& tell, DisplayMode& mode) {
    DisplaySettings settings; // indexes of the table defaults
    if (!readSettingsFile(settingsPath, settings)) {
        const char* caption = "WAIT FOR CONFIG ERROR";
        switch (runAndWait(configPath, configName)) {
        case LaunchResult::FINISHED:
            break;
        case LaunchResult::NOT_STARTED:
            tell("Error executing config program", caption, MessageIcon::INFORMATION);
            break;
        case LaunchResult::WAIT_FAILED:
            tell("Error waiting for program to start", caption, MessageIcon::INFORMATION);
            return false;
        }
        readSettingsFile(settingsPath, settings); // config is not started a second time
    }
    mode = displayModeFor(settings);
    return true;
}

void startDisplay(DisplayState& display, const char* title, const char* configPath,
                  const std::function<bool()>& setUpScene) {
    DisplayMode mode;
    if (!readStartSettings(SETTINGS_FILE_NAME, configPath, "config", showMessage, mode)) return;
    if (!openDisplay(display, title, mode.width, mode.height, mode.colourBits, mode.refreshHz,
                     setUpScene))
        showMessage("AHH... It blew up creating the window!", "SHUTDOWN ERROR",
                    MessageIcon::INFORMATION);
}
