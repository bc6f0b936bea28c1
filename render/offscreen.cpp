// Headless GL through SDL's offscreen driver (EGL; Mesa's software renderer where no GPU is).

#include "render/offscreen.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

// Nothing is stored in `offscreen` until the context is current, and each failure first undoes the
// steps before it in reverse order, so on false the struct keeps what it held and the video
// subsystem is released.
bool openOffscreenContext(OffscreenContext& offscreen, int width, int height, std::string& error) {
    if (width < 1 || height < 1) {
        error = "bad picture size";
        return false;
    }
    // The 0 keeps a value already in the environment. SDL picks its driver during the
    // initialisation below, so this has to come first.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        return false;
    }
    // SDL applies these attributes when it creates a window and context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8); // the shadows need it
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("3D Chess", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        error = std::string("no GL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0) {
        // The error text is copied before the clean-up, whose SDL calls could replace it.
        error = std::string("no GL context: ") + SDL_GetError();
        if (context != nullptr) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    offscreen.window = window;
    offscreen.context = context;
    offscreen.width = width;
    offscreen.height = height;
    return true;
}

// A null window means nothing is open, and the reset at the end restores that state, so a second
// call does nothing. The context is taken off the thread before it is deleted, and goes before its
// window.
void closeOffscreenContext(OffscreenContext& offscreen) {
    if (offscreen.window == nullptr) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(offscreen.window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(offscreen.context));
    SDL_DestroyWindow(static_cast<SDL_Window*>(offscreen.window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    offscreen = OffscreenContext{};
}

bool makeOffscreenContextCurrent(const OffscreenContext& offscreen, std::string& error) {
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(offscreen.window),
                           static_cast<SDL_GLContext>(offscreen.context)) != 0) {
        error = std::string("no GL context: ") + SDL_GetError();
        return false;
    }
    return true;
}

void releaseOffscreenContext(const OffscreenContext& offscreen) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(offscreen.window), nullptr);
}

void setSceneProjection(int width, int height) {
    // Keeps the aspect ratio below from dividing by zero.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// OpenGL returns the bottom row first, so the pixels are read into one buffer and copied row by
// row into another in reverse order.
std::vector<unsigned char> readFrame(const OffscreenContext& offscreen) {
    const int w = offscreen.width;
    const int h = offscreen.height;
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(w) * h * 3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows must be packed without padding to match the buffer: at an alignment of 4, a picture 5
    // pixels wide would take 16 bytes a row instead of 15 and run past the end. The caller's
    // setting is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    std::vector<unsigned char> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y) {
        // With h = 3, rows 0, 1 and 2 of the result come from rows 2, 1 and 0.
        std::memcpy(topDown.data() + y * row, bottomUp.data() + (h - 1 - y) * row, row);
    }
    return topDown;
}
