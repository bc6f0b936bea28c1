#pragma once
// A GL context without a display (SDL's "offscreen" driver), for pictures and tests.

#include <string>
#include <vector>

struct OffscreenContext {
    void* window = nullptr;  // SDL_Window, null until opened
    void* context = nullptr; // SDL_GLContext, current on the opening thread; null until opened
    int width = 0;           // pixels; 0 until opened
    int height = 0;          // pixels; 0 until opened
};

// Opens a hidden double-buffered RGBA window of width x height with a 16-bit depth buffer and an
// 8-bit stencil buffer, as the viewer asks for, and makes its context current. Selects the
// "offscreen" video driver unless SDL_VIDEODRIVER is already set. On false `error` says why.
bool openOffscreenContext(OffscreenContext& offscreen, int width, int height, std::string& error);
// Closes on the thread that opened it, once no other thread has it current.
void closeOffscreenContext(OffscreenContext& offscreen);
// Hands an open context to the calling thread (each thread may have one context current) or
// takes it off the calling thread again, so several threads can draw at once, each into its own.
bool makeOffscreenContextCurrent(const OffscreenContext& offscreen, std::string& error);
void releaseOffscreenContext(const OffscreenContext& offscreen);

// The viewer's projection for a width x height window: viewport, 45 degrees vertical field of
// view, near 1, far 1000; leaves the model-view matrix selected and at identity.
void setSceneProjection(int width, int height);

// The frame drawn so far: width * height * 3 bytes, R, G, B, top row first.
std::vector<unsigned char> readFrame(const OffscreenContext& offscreen);
