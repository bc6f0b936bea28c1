#pragma once
// The viewer's side of the keys for people who watch: the commands on the playback, the caption
// over the frame and the window's title.

#include "playback/playback.h"
#include "text/textlayer.h"
#include "viewer/keys.h"

#include <SDL.h>

#include <functional>
#include <string>

// Main thread only. The fonts are looked for the first time the caption is shown.
struct WatchScreen {
    TextLayer text;          // open once the fonts were found
    bool fontsTried = false; // true once the fonts were looked for
    bool fontsReady = false; // true when they opened
    std::string title;       // the window title last set; empty before the first
    int32 titledGame = 0;    // GameRecord::gameNumber when the title was last set; 0 before
};

// P, PageUp, PageDown, Backspace and Home on `playback`; each runs under its lock (the key step
// takes it). `restarted`, when given, runs after each restart Backspace or Home makes.
WatchCommands watchCommandsFor(Playback& playback, std::function<void()> restarted = {});

// With the frame drawn: the caption when the view asks for it. Takes the playback lock while it
// reads what the caption says (the caller must not hold it) and draws without it. Without the
// fonts the caption stays off, said once on standard error.
void drawWatchOverlay(WatchScreen& screen, Playback& playback, int viewWidth, int viewHeight);
// The window's title for the game loaded, set when another game has been loaded.
void updateWindowTitle(WatchScreen& screen, SDL_Window* window, const GameRecord& record);
// Before the GL context goes.
void closeWatchScreen(WatchScreen& screen);
