#pragma once
// The config program's command line: --help and --version of its own, the options every Qt
// program takes (passed on to Qt), nothing else.

#include <string>

inline constexpr const char* CONFIG_USAGE =
    "Usage: config [--help] [--version] [Qt options]\n"
    "Shows the settings dialog of the 3D chess viewer: screen resolution, colour depth and\n"
    "refresh rate, written to Quelm.cfg in the working folder when OK is pressed.\n"
    "\n"
    "  --help     print this help and end\n"
    "  --version  print the version and end\n"
    "\n"
    "The options every Qt program takes are passed on to Qt, for example -platform NAME,\n"
    "-display DISPLAY, -style STYLE, -reverse.\n";

enum class ConfigRun {
    DIALOG, // show the dialog
    HELP,
    VERSION,
    WRONG, // the command line is wrong: `error` says how
};

ConfigRun parseConfigOptions(int argc, const char* const* argv, std::string& error);
