#include "viewer/frameloop.h"

int frameLoop(DisplayState& display, FrameRate& rate, const FrameHooks& hooks) {
    bool quit = false;
    int exitCode = 0;
    while (!quit) {
        SDL_Event event;
        if (hooks.takeMessage(event)) {
            if (event.type == SDL_QUIT) {
                quit = true; // the system asks us to end (a signal, the last window closed)
                exitCode = 0;
            } else {
                handleWindowMessage(display, event);
            }
            continue;
        }
        // A posted quit request is the last message of the queue.
        if (display.quitPosted) {
            display.quitPosted = false;
            quit = true;
            exitCode = display.quitCode;
            continue;
        }

        bool drawn = display.windowActive ? hooks.drawFrame() : true;
        const bool escape = display.keyDown[KEY_ESCAPE] || display.keyPressed[KEY_ESCAPE];
        if (!drawn || escape) {
            quit = true; // the frame of this pass is not presented
        } else {
            hooks.presentFrame();
            countFrame(rate, hooks.nowSeconds());
        }
        hooks.runKeys();
    }
    return exitCode;
}
