/*
 * Turns the arguments into one of four ways to run. The shared parser checks them against the
 * option table and fills a CommandLine, which is then tested for errors, stray operands, help and
 * version. The first match wins, so a wrong line is refused even when it holds --help.
 */
#include "config/options.h"

#include "common/commandline.h"

#include <iterator>

namespace {

// Ours, then Qt's own (QGuiApplication, QApplication and the X11 ones), which Qt takes out of
// the arguments itself.
constexpr OptionSpec CONFIG_OPTIONS[] = {
    {"--help", false},
    {"-h", false},
    {"--version", false},
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-reverse", false},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-widgetcount", false},
};

} // namespace

ConfigRun parseConfigOptions(int argc, const char* const* argv, std::string& error) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, CONFIG_OPTIONS, static_cast<int>(std::size(CONFIG_OPTIONS)),
                          line)) {
        error = line.error;
        return ConfigRun::WRONG;
    }
    if (!line.operands.empty()) {
        error = "unexpected argument '" + line.operands[0] + "'";
        return ConfigRun::WRONG;
    }
    // Help is sought in the whole list before version, so "--version -h" gives HELP.
    for (const GivenOption& given : line.options) {
        const std::string name = given.entry->name;
        if (name == "--help" || name == "-h") return ConfigRun::HELP;
    }
    for (const GivenOption& given : line.options)
        if (std::string(given.entry->name) == "--version") return ConfigRun::VERSION;
    // Reached with no arguments or with Qt options alone, such as "-reverse".
    return ConfigRun::DIALOG;
}
