#pragma once
// The viewer's side of the settings hand-over: read "Quelm.cfg", start config and wait for it
// when the file is missing, and open the display in the mode the file asks for.

#include "common/displaysettings.h"
#include "viewer/display.h"
#include "viewer/messages.h"

#include <functional>

enum class LaunchResult {
    FINISHED,    // the program ran and has ended; its exit code is not looked at
    NOT_STARTED, // it could not be started
    WAIT_FAILED, // it started, but waiting for its end failed
    STOPPED,     // a stop was requested while waiting; the program is left running
};

// Starts the program at `path` (no shell, argv { name }, this environment) and waits for it.
// SIGCHLD is set back to its default first, here and in the program: a launcher that ignores it
// would otherwise have the child reaped unseen and the wait fail.
LaunchResult runAndWait(const char* path, const char* name);

// From here on SIGTERM and SIGINT set the stop request (common/stoprequest.h) instead of ending
// the program at once; SDL is told to leave them alone. The readers then see their files end,
// a wait for config gives up, and the frame loop ends as on a quit message.
void watchStopSignals();

// The display mode from the settings file, starting the configurator once when the file cannot
// be opened. Without a file after that, the table defaults; a short file gives the defaults for
// the fields it does not cover. False (after its message) when waiting for the configurator
// failed or a stop was requested: no display may be opened then.
bool readStartSettings(const char* settingsPath, const char* configPath, const char* configName,
                       const MessageFn& tell, DisplayMode& mode);

// Reads the settings and opens the display, starting the configurator at `configPath` when
// there are none. Whether a window exists afterwards is told by display.window; every failure
// has been shown to the user.
void startDisplay(DisplayState& display, const char* title, const char* configPath,
                  const std::function<bool()>& setUpScene);
