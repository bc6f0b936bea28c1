#pragma once
// Lines of text over the picture: SDL2_ttf renders each line, OpenGL 1.1 draws it as a texture
// at one texel per pixel, on a translucent panel.

#include <string>
#include <vector>

struct TextLine {
    std::string text;  // UTF-8
    bool bold = false; // drawn with the bold face
};

// One rendered line kept for the next frames.
struct TextTexture {
    std::string text; // the line as asked for, before any cut
    bool bold = false;
    int room = 0;              // pixels the line had to fit in
    unsigned texture = 0;      // GL texture name; 0 for an empty line
    int width = 0, height = 0; // pixels of the line
    int side = 0, rows = 0;    // pixels of the texture (powers of two)
    bool used = false;         // drawn in the last panel
};

// Main thread only; the GL context of the window is current from openTextLayer to
// closeTextLayer.
struct TextLayer {
    std::string regularPath, boldPath; // font files; empty until opened
    void* regular = nullptr;           // TTF_Font at pixelSize; null until opened
    void* bold = nullptr;              // TTF_Font at pixelSize; null until opened
    int pixelSize = 0;                 // font size in pixels; 0 until opened
    bool started = false;              // TTF_Init has run
    std::vector<TextTexture> lines;    // rendered lines, kept while drawn
};

// Starts the font library and checks both font files open. False, with `error` saying why.
bool openTextLayer(TextLayer& layer, const std::string& regularPath, const std::string& boldPath,
                   std::string& error);
// Releases the fonts and the textures; safe after a failed or without an open.
void closeTextLayer(TextLayer& layer);

// Fonts of `pixelSize` pixels (at least 6); the lines kept are rendered again at the next draw
// when it changes. False, with `error`, when a font could not be opened at that size.
bool setTextSize(TextLayer& layer, int pixelSize, std::string& error);

// Height of one line, in pixels, at the current size.
int lineHeight(const TextLayer& layer);

// Draws `lines` on a translucent dark panel whose top-left corner is (x, y) pixels from the
// top-left of a viewWidth x viewHeight viewport. The panel is as wide as the widest line and
// no wider than maxWidth: a longer line is cut and ends in an ellipsis. Changes no GL state
// that it does not restore. Returns the panel's height in pixels (0 for no lines).
int drawTextPanel(TextLayer& layer, const std::vector<TextLine>& lines, int x, int y, int maxWidth,
                  int viewWidth, int viewHeight);
