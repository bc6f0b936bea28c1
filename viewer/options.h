#pragma once
// The viewer's command line.

#include "chess/types.h"

#include <string>

struct ViewerOptions {
    bool help = false;                    // --help: print the usage and end
    bool version = false;                 // --version: print the version and end
    bool windowed = false;                // --window: a desktop window instead of full screen
    int32 firstGame = 1;                  // --game N: 1-based game played first; 1 by default
    int32 nextAfterMs = -1;               // --next-after S, in ms; negative: a game waits for Enter
    std::string gameFile = "Korvana.pgn"; // FILE as given; relative to the working folder
};

inline constexpr const char* VIEWER_USAGE =
    "Usage: viewer [--window] [--game N] [--next-after SECONDS] [FILE]\n"
    "Replays the chess games of FILE (default: Korvana.pgn in the working folder) in 3D.\n"
    "\n"
    "  --window              a resizable desktop window of the configured size instead of\n"
    "                        full screen (no mode change); F11 switches at any time\n"
    "  --game N              start with game N of the file (past the end: the first)\n"
    "  --next-after SECONDS  start the next game SECONDS after a game has ended\n"
    "                        (without it, Enter starts the next game)\n"
    "  --help                print this help and end\n"
    "  --version             print the version and end\n"
    "\n"
    "Quelm.cfg, lastgameplayed.txt, Korvana.rsm and fps.txt are read and written in the\n"
    "working folder.\n";

// False, with `error` set, for an unknown option, a missing or bad value, or more than one FILE.
bool parseViewerOptions(int argc, const char* const* argv, ViewerOptions& options,
                        std::string& error);
