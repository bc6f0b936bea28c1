#pragma once
// The one full-screen window with its display mode and OpenGL context, and its messages.

#include "viewer/keymap.h"

#include <SDL.h>

#include <cstdint>
#include <functional>

// Main thread only: written by openDisplay, closeDisplay, resizeView and handleWindowMessage,
// read by the main loop.
struct DisplayState {
    bool videoStarted = false;    // SDL video is up; false again after closeDisplay
    SDL_Window* window = nullptr; // the full-screen window; null while closed
    bool windowed = false;        // a desktop window, not full screen; set before openDisplay,
                                  // F11 switches it
    bool keepDesktopMode = false; // full screen at the desktop's mode (opened windowed)
    int windowWidth = 0, windowHeight = 0; // pixels: the window's size when F11 leaves full screen
    SDL_GLContext context = nullptr; // current on the main thread while open; null while closed
    std::uint8_t keyDown[KEY_COUNT] = {}; // by virtual-key code: 1 while down; all 0 at start
    std::uint8_t windowActive = 1;        // 0 while minimised; the loop draws only while 1
    bool quitPosted = false;              // a quit request waits for the loop
    int quitCode = 0;                     // exit code carried by the quit request
    int viewWidth = 0, viewHeight = 0; // pixels: the size resizeView last set (height at least 1)
    // By virtual-key code: 1 from a press until the key step has reached it, so a tap counts.
    std::uint8_t keyPressed[KEY_COUNT] = {};
};

// The first display mode of exactly width x height whose refresh rate is refreshHz; a request
// of 0 Hz takes any rate, and so does a mode whose rate the display does not report (0). The
// rate is a preference: without a mode at that rate, the first mode of that size. False only
// for a size the display lacks.
bool chooseDisplayMode(const SDL_DisplayMode* modes, int count, int width, int height,
                       int refreshHz, SDL_DisplayMode& chosen);

// Full screen in that mode (no other mode is tried), cursor hidden, a double-buffered context
// with colourBits (16 or 32) and a 16-bit depth buffer current, the projection set, then
// setUpScene. False when any of it fails; the display is then closed again, except after a
// refused mode, when only SDL video stays up. With display.windowed: a resizable window of
// width x height on the desktop instead, in whatever mode the display is in, cursor shown.
bool openDisplay(DisplayState& display, const char* title, int width, int height, int colourBits,
                 int refreshHz, const std::function<bool()>& setUpScene);
// Desktop mode and cursor back, context and window gone; safe after a partial openDisplay.
void closeDisplay(DisplayState& display);

// Viewport and a 45 degree perspective (near 1, far 1000); a height of 0 is taken as 1. Leaves
// the model-view matrix selected and at identity. Needs the context current.
void resizeView(DisplayState& display, int width, int height);
void presentFrame(DisplayState& display);

// Between window and full screen: opened full screen, back to the settings' mode; opened in a
// window, full screen at the desktop's mode, so that no mode ever changes.
void switchWindowed(DisplayState& display);

// The window procedure: keys into keyDown and keyPressed (not with Alt held, never F10), minimise
// and restore into windowActive, close requests into a quit request, size changes into resizeView,
// each press of F11 into switchWindowed.
void handleWindowMessage(DisplayState& display, const SDL_Event& event);
