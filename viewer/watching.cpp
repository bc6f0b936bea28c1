/*
 * Links the watching keys to the playback and keeps the caption and window title in step with the
 * game. The commands rely on the caller's lock, while drawWatchOverlay takes it itself.
 * WatchScreen carries what was tried and last set from frame to frame.
 */
#include "viewer/watching.h"

#include "playback/restart.h"
#include "render/caption.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// fontsTried is set before the attempt, so a failure is not repeated each frame.
bool openFonts(WatchScreen& screen) {
    screen.fontsTried = true;
    std::string error;
    if (!openCaptionFonts(screen.text, error)) {
        std::fprintf(stderr, "viewer: no caption: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

// The commands keep a plain pointer, so `playback` must outlive them. They must not lock: the key
// step already holds the mutex, which is not recursive.
WatchCommands watchCommandsFor(Playback& playback, std::function<void()> restarted) {
    Playback* p = &playback;
    WatchCommands commands;
    commands.togglePause = [p] { setPaused(p->pace, !p->pace.paused, millisNow(p->clock)); };
    commands.scalePace = [p](double factor) {
        // The factor multiplies the present one: PageUp twice from 1 asks for 4.
        setPaceFactor(p->pace, p->pace.factor * factor, millisNow(p->clock));
    };
    commands.previousGame = [p, restarted] {
        restartPlaybackWith(*p, previousGameNumber(p->library, p->record));
        if (restarted) restarted();
    };
    commands.replayGame = [p, restarted] {
        restartPlaybackWith(*p, p->record.gameNumber);
        if (restarted) restarted();
    };
    return commands;
}

void drawWatchOverlay(WatchScreen& screen, Playback& playback, int viewWidth, int viewHeight) {
    if (playback.view.showCaption == 0) return;
    if (!screen.fontsTried) screen.fontsReady = openFonts(screen);
    if (!screen.fontsReady) return;
    std::vector<TextLine> lines;
    {
        std::lock_guard<std::mutex> hold(playback.lock);
        lines = captionLines(playback.record, playback.board, playback.pace);
    }
    std::string error;
    if (!drawCaption(screen.text, lines, viewWidth, viewHeight, error)) {
        std::fprintf(stderr, "viewer: no caption: %s\n", error.c_str());
        // fontsTried stays true, so the layer is not reopened and the message comes once.
        closeTextLayer(screen.text);
        screen.fontsReady = false;
    }
}

void updateWindowTitle(WatchScreen& screen, SDL_Window* window, const GameRecord& record) {
    // Tags change only with the game; each frame costs one comparison.
    if (window == nullptr || record.gameNumber == screen.titledGame) return;
    // Noted before the titles are compared, so a game with the same title is not looked at again
    // each frame.
    screen.titledGame = record.gameNumber;
    std::string title = windowTitle(record);
    if (title == screen.title) return;
    SDL_SetWindowTitle(window, title.c_str());
    screen.title = std::move(title);
}

void closeWatchScreen(WatchScreen& screen) {
    closeTextLayer(screen.text);
    screen.fontsReady = false;
}
