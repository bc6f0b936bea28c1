#pragma once
// The message-and-frame loop: one window message per pass, or, with the queue empty, one frame
// and one key step. It never sleeps.

#include "viewer/display.h"
#include "viewer/framerate.h"

#include <cstdint>
#include <functional>

// What a pass does besides the window messages; the program wires in SDL, the scene and the
// keys, tests their own stand-ins.
struct FrameHooks {
    std::function<bool(SDL_Event&)> takeMessage; // one event without waiting; false: none
    std::function<bool()> drawFrame;             // one frame; false: drawing cannot go on
    std::function<void()> presentFrame;          // back buffer to the screen
    std::function<void()> runKeys;               // the key step of an idle pass
    std::function<std::int64_t()> nowSeconds;    // wall clock, whole seconds
};

// Runs until the quit request, Escape held in an idle pass, or a failed frame. Returns the exit
// code: the quit request's, and 0 for Escape and a failed frame.
int frameLoop(DisplayState& display, FrameRate& rate, const FrameHooks& hooks);
