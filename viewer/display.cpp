#include "viewer/display.h"

#include "viewer/messages.h"

#include <SDL_opengl.h>

#include <GL/glu.h>

#include <vector>

namespace {

void requestQuit(DisplayState& display, int code) {
    display.quitPosted = true;
    display.quitCode = code;
}

// The colour buffer follows the mode's depth; the depth buffer is always 16 bits; the shadows
// need a stencil buffer.
void requestPixelFormat(int colourBits) {
    const bool deep = colourBits > 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, deep ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, deep ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, deep ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Fixed-function drawing: any compatibility context of at least 1.1.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

// The display's desktop mode, then the modes it lists: a busy X server now and then lists a mode
// of no size in place of the one it is in. The desktop mode comes first, so that when the rate
// asked for is missing, a size the desktop is in keeps the desktop's rate.
bool findModeOnDisplay(int width, int height, int refreshHz, SDL_DisplayMode& chosen) {
    int count = SDL_GetNumDisplayModes(0);
    std::vector<SDL_DisplayMode> modes(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
    int got = 0;
    if (SDL_GetDesktopDisplayMode(0, &modes[0]) == 0) ++got;
    for (int i = 0; i < count; ++i)
        if (SDL_GetDisplayMode(0, i, &modes[static_cast<std::size_t>(got)]) == 0) ++got;
    return chooseDisplayMode(modes.data(), got, width, height, refreshHz, chosen);
}

} // namespace

bool chooseDisplayMode(const SDL_DisplayMode* modes, int count, int width, int height,
                       int refreshHz, SDL_DisplayMode& chosen) {
    const SDL_DisplayMode* ofSize = nullptr; // the first mode of that size: the display's own rate
    for (int i = 0; i < count; ++i) {
        const SDL_DisplayMode& mode = modes[i];
        if (mode.w != width || mode.h != height) continue;
        if (refreshHz == 0 || mode.refresh_rate == 0 || mode.refresh_rate == refreshHz) {
            chosen = mode;
            return true;
        }
        if (ofSize == nullptr) ofSize = &mode;
    }
    // The rate is a preference: a 60 Hz panel still opens when 75 Hz was asked for.
    if (ofSize == nullptr) return false;
    chosen = *ofSize;
    return true;
}

bool openDisplay(DisplayState& display, const char* title, int width, int height, int colourBits,
                 int refreshHz, const std::function<bool()>& setUpScene) {
    if (!display.videoStarted) {
        // Switching to another program leaves the window as it is; only minimising stops drawing.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        display.videoStarted = true;
    }

    display.windowWidth = width;
    display.windowHeight = height;
    display.keepDesktopMode = display.windowed;
    SDL_DisplayMode mode{};
    if (!display.windowed) {
        if (!findModeOnDisplay(width, height, refreshHz, mode)) return false;
        SDL_ShowCursor(SDL_DISABLE);
    }
    requestPixelFormat(colourBits);

    if (display.windowed) {
        display.window =
            SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    } else {
        display.window =
            SDL_CreateWindow(title, 0, 0, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN);
        if (display.window && SDL_SetWindowDisplayMode(display.window, &mode) != 0) {
            closeDisplay(display);
            return false;
        }
    }
    if (!display.window) {
        closeDisplay(display);
        return false;
    }
    display.context = SDL_GL_CreateContext(display.window);
    if (!display.context || SDL_GL_MakeCurrent(display.window, display.context) != 0) {
        closeDisplay(display);
        return false;
    }

    SDL_ShowWindow(display.window); // the mode changes here
    SDL_RaiseWindow(display.window);
    SDL_DisableScreenSaver();

    resizeView(display, width, height);
    if (!setUpScene()) {
        closeDisplay(display);
        return false;
    }
    return true;
}

void closeDisplay(DisplayState& display) {
    const char* caption = "SHUTDOWN ERROR";
    if (display.window) SDL_SetWindowFullscreen(display.window, 0); // desktop mode back
    if (display.videoStarted) SDL_ShowCursor(SDL_ENABLE);

    if (display.context) {
        if (SDL_GL_MakeCurrent(display.window, nullptr) != 0)
            showMessage("Release Of DC And RC Failed.", caption, MessageIcon::INFORMATION);
        SDL_GL_DeleteContext(display.context); // reports nothing
        display.context = nullptr;
    }
    if (display.window) {
        SDL_DestroyWindow(display.window);
        display.window = nullptr;
    }
    if (display.videoStarted) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        display.videoStarted = false;
    }
}

void switchWindowed(DisplayState& display) {
    if (!display.window) return;
    if (display.windowed) {
        const Uint32 fullScreen =
            display.keepDesktopMode ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        if (SDL_SetWindowFullscreen(display.window, fullScreen) != 0) return; // stays a window
        SDL_ShowCursor(SDL_DISABLE);
        display.windowed = false;
    } else {
        if (SDL_SetWindowFullscreen(display.window, 0) != 0) return;
        SDL_SetWindowResizable(display.window, SDL_TRUE);
        SDL_SetWindowSize(display.window, display.windowWidth, display.windowHeight);
        SDL_ShowCursor(SDL_ENABLE);
        display.windowed = true;
    }
}

void resizeView(DisplayState& display, int width, int height) {
    if (height == 0) height = 1;
    display.viewWidth = width;
    display.viewHeight = height;
    if (!display.context) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<GLdouble>(width) / static_cast<GLdouble>(height), 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void presentFrame(DisplayState& display) {
    if (display.window) SDL_GL_SwapWindow(display.window);
}

void handleWindowMessage(DisplayState& display, const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        int code = virtualKeyFor(event.key.keysym);
        if (code < 0 || code >= KEY_COUNT) return;
        // With Alt held, and F10, the key belongs to the system: only Alt+F4 means something.
        if (code == KEY_ALT || (event.key.keysym.mod & KMOD_ALT) != 0) {
            if (code == KEY_F4) requestQuit(display, 0);
            return;
        }
        if (code == KEY_F10) return;
        if (code == KEY_F11 && event.key.repeat == 0) switchWindowed(display);
        display.keyDown[code] = 1;
        if (event.key.repeat == 0) display.keyPressed[code] = 1; // a tap is seen by the next pass
        return;
    }
    case SDL_KEYUP: {
        int code = virtualKeyFor(event.key.keysym);
        if (code < 0 || code >= KEY_COUNT || code == KEY_ALT || code == KEY_F10) return;
        // Released with Alt held too: a key must never stay down after it is let go.
        display.keyDown[code] = 0;
        return;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            display.windowActive = 0;
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            display.windowActive = 1;
            return;
        case SDL_WINDOWEVENT_CLOSE:
            requestQuit(display, 0);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resizeView(display, event.window.data1, event.window.data2);
            return;
        default:
            return;
        }
    default:
        return;
    }
}
