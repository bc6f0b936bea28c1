// The viewer: loads the models, opens the display in the mode of "Quelm.cfg", replays the games
// of "Korvana.pgn" until Escape or a close request, then writes its frame rate to "fps.txt".

#include "pgn/library.h"
#include "pgn/restart.h"
#include "playback/playback.h"
#include "playback/timer.h"
#include "render/model.h"
#include "render/scene.h"
#include "viewer/display.h"
#include "viewer/frameloop.h"
#include "viewer/framerate.h"
#include "viewer/heap.h"
#include "viewer/keys.h"
#include "viewer/messages.h"
#include "viewer/startdisplay.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

int main(int, char**) {
    keepFreedMemoryForReuse();
    auto playback = std::make_unique<Playback>(); // the millisecond clock starts here
    auto models = std::make_unique<SceneModels>();

    for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
        if (!models->model[i].load(sceneModelFiles[i])) {
            showMessage("Couldn't load the model data\\model.ms3d", "Error", MessageIcon::ERROR);
            return 0;
        }
    }

    DisplayState display;
    startDisplay(display, "3D Chess", [&] { return setUpScene(*playback, *models); });
    if (!display.window) {
        SDL_Quit();
        return 1;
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

    FrameRate rate;
    startFrameRate(rate, wallSeconds());
    FrameHooks hooks;
    hooks.takeMessage = [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; };
    hooks.drawFrame = [&] {
        std::lock_guard<std::mutex> guard(playback->lock);
        return drawScene(*playback, *models);
    };
    hooks.presentFrame = [&] { presentFrame(display); };
    hooks.runKeys = [&] {
        runKeyActions(playback->view, display.keyDown, playback->lock,
                      [&] { restartPlayback(*playback); });
    };
    hooks.nowSeconds = wallSeconds;
    int exitCode = frameLoop(display, rate, hooks);

    stopTimer(timer);
    closeDisplay(display);
    appendFrameRate("fps.txt", averageFrameRate(rate)); // not written: nothing to be done
    closeLibrary(playback->library, playback->board);
    SDL_Quit();
    return exitCode;
}
