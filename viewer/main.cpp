// The viewer: loads the models, opens the display in the mode of "Quelm.cfg", replays the games
// of "Korvana.pgn" (or the file named on the command line) until Escape or a close request,
// then writes its frame rate to "fps.txt".

#include "common/commandline.h"
#include "common/stoprequest.h"
#include "pgn/library.h"
#include "playback/nextgame.h"
#include "playback/playback.h"
#include "playback/restart.h"
#include "playback/timer.h"
#include "render/model.h"
#include "render/progress.h"
#include "render/scene.h"
#include "viewer/display.h"
#include "viewer/frameloop.h"
#include "viewer/framerate.h"
#include "viewer/heap.h"
#include "viewer/keys.h"
#include "viewer/locations.h"
#include "viewer/messages.h"
#include "viewer/options.h"
#include "viewer/startdisplay.h"
#include "viewer/watching.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Escape or a close request while the progress bar shows. The events are taken: keys pressed
// meanwhile do not act once playback starts.
bool quitDuringPass() {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
    }
    return quit;
}

} // namespace

int main(int argc, char** argv) {
    watchStopSignals();
    ViewerOptions options;
    std::string error;
    if (!parseViewerOptions(argc, argv, options, error)) return reportUsageError("viewer", error);
    if (options.help) {
        std::fputs(VIEWER_USAGE, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("viewer (3D Chess) %s\n", buildVersion());
        return 0;
    }

    keepFreedMemoryForReuse();
    auto playback = std::make_unique<Playback>(); // the millisecond clock starts here
    playback->library.fileName = options.gameFile;
    playback->library.firstGame = options.firstGame;
    auto models = std::make_unique<SceneModels>();
    const std::string programDir = programFolder();
    models->dataRoot = findDataRoot(programDir, SHARE_FROM_PROGRAM);
    const std::string configPath = findConfigurator(programDir);

    for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
        if (!models->model[i].load((models->dataRoot + sceneModelFiles[i]).c_str())) {
            if (stopRequested()) return 0;
            showMessage("Couldn't load the model data\\model.ms3d", "Error", MessageIcon::ERROR);
            return 0;
        }
    }

    DisplayState display;
    // A long pass over the game file shows how far it has got, and Escape ends the program.
    ProgressBar bar;
    // A quick pass leaves the events to the frame loop, which then acts on them as ever.
    const IndexProgress progress = [&](double fraction) {
        if (!progressDue(bar, playback->clock, fraction)) return true;
        drawProgressBar(display.viewWidth, display.viewHeight, fraction);
        presentFrame(display);
        return !quitDuringPass();
    };
    display.windowed = options.windowed;
    startDisplay(display, "3D Chess", configPath.c_str(),
                 [&] { return setUpScene(*playback, *models, progress); });
    if (!display.window) {
        SDL_Quit();
        return stopRequested() ? 0 : 1;
    }
    if (playback->library.stopped) {
        closeDisplay(display);
        closeLibrary(playback->library, playback->board);
        SDL_Quit();
        return 0;
    }
    if (!playback->library.readable) {
        // Nothing to replay: say so with the desktop back.
        closeDisplay(display);
        std::string text = "Couldn't open the game file " + playback->library.fileName;
        showMessage(text.c_str(), "Error", MessageIcon::ERROR);
        closeLibrary(playback->library, playback->board);
        SDL_Quit();
        return 1;
    }

    PeriodicTimer timer;
    if (!startTimer(timer, [&] { playbackTickLocked(*playback); })) {
        std::fprintf(stderr, "viewer: the playback timer could not be started\n");
        closeDisplay(display);
        closeLibrary(playback->library, playback->board);
        SDL_Quit();
        return 1;
    }

    startKeyDelay(playback->view, millisNow(playback->clock));
    FrameRate rate;
    startFrameRate(rate, wallSeconds());
    WatchScreen watch;
    NextGameTimer nextGame;
    nextGame.waitMs = options.nextAfterMs;
    // Backspace and Home start a game too: the wait of --next-after starts afresh.
    const WatchCommands watchCommands =
        watchCommandsFor(*playback, [&] { nextGame.counting = false; });
    FrameHooks hooks;
    hooks.takeMessage = [](SDL_Event& event) {
        if (stopRequested()) { // SIGTERM or SIGINT: as the system's own quit message
            event.type = SDL_QUIT;
            return true;
        }
        return SDL_PollEvent(&event) != 0;
    };
    hooks.drawFrame = [&] {
        const bool drawn = drawScene(*playback, *models); // takes the lock to copy
        drawWatchOverlay(watch, *playback, display.viewWidth, display.viewHeight);
        updateWindowTitle(watch, display.window, playback->record);
        return drawn;
    };
    hooks.presentFrame = [&] { presentFrame(display); };
    hooks.runKeys = [&] {
        runKeyActions(
            playback->view, KeyInput{display.keyDown, display.keyPressed},
            millisNow(playback->clock), playback->lock,
            [&] { restartCountingAfresh(*playback, nextGame); }, watchCommands);
        if (nextGame.waitMs < 0) return; // without --next-after only Enter starts a game
        std::lock_guard<std::mutex> guard(playback->lock);
        startNextGameWhenDue(*playback, nextGame);
    };
    hooks.nowSeconds = wallSeconds;
    int exitCode = frameLoop(display, rate, hooks);

    stopTimer(timer);
    closeWatchScreen(watch);
    closeDisplay(display);
    appendFrameRate("fps.txt", averageFrameRate(rate)); // not written: nothing to be done
    closeLibrary(playback->library, playback->board);
    SDL_Quit();
    return exitCode;
}
