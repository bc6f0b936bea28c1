/*
 * Draws a panel of text lines with OpenGL and keeps the rendered lines as textures, so that a line
 * shown again need not be rendered again. openTextLayer starts SDL_ttf and loads both faces
 * through setTextSize. drawTextPanel then gets its textures from lineTexture, which calls
 * renderLine for a line not yet kept, and drops those the new panel did not use. A change of size
 * empties the store, because its textures hold glyphs of the old size.
 */
#include "text/textlayer.h"

#include "text/utf8.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr float PANEL_ALPHA = 0.6f; // dark enough to read over the lit table
constexpr int MIN_PIXEL_SIZE = 6;

TTF_Font* fontOf(const TextLayer& layer, bool bold) {
    return static_cast<TTF_Font*>(bold ? layer.bold : layer.regular);
}

// Must run before TTF_Quit. Clearing both pointers makes a second call harmless and tells
// drawTextPanel that there is nothing to draw with.
void closeFonts(TextLayer& layer) {
    if (layer.regular != nullptr) TTF_CloseFont(static_cast<TTF_Font*>(layer.regular));
    if (layer.bold != nullptr) TTF_CloseFont(static_cast<TTF_Font*>(layer.bold));
    layer.regular = layer.bold = nullptr;
}

void forgetLines(TextLayer& layer) {
    for (TextTexture& line : layer.lines) {
        if (line.texture != 0) glDeleteTextures(1, &line.texture);
    }
    layer.lines.clear();
}

// The smallest power of two not below n: 100 gives 128, 64 stays 64, and 0 gives 1.
int powerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int width = 0, height = 0;
    // A line that cannot be measured counts as 0 wide, so fitted hands it on uncut and the
    // rendering call decides its fate.
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
    return width;
}

// `text` cut to fit `maxWidth` pixels, ending in an ellipsis when cut.
std::string fitted(TTF_Font* font, const std::string& text, int maxWidth) {
    if (textWidth(font, text) <= maxWidth) return text;
    // Drops one whole character at a time: "abcd" is tried as three, two, one and no letters
    // before the ellipsis. When even the ellipsis alone is too wide the result is empty.
    std::size_t keep = characterCount(text);
    while (keep > 0) {
        --keep;
        const std::string shorter = firstCharacters(text, keep) + "\u2026";
        if (textWidth(font, shorter) <= maxWidth) return shorter;
    }
    return "";
}

// Renders the line, cut to `room` pixels, into a texture of white texels whose alpha is the
// glyphs' coverage.
TextTexture renderLine(TTF_Font* font, const std::string& asked, bool bold, int room) {
    TextTexture line;
    // The uncut text is stored because lineTexture compares it with what the caller asks for; the
    // cut form would never match a line that had been shortened.
    line.text = asked;
    line.bold = bold;
    line.room = room;
    const std::string text = fitted(font, asked, room);
    // This and the early returns below leave texture and width at 0. The entry is still kept, so a
    // line that failed is not tried again while it stays on the panel.
    if (text.empty()) return line;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr) return line;
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what GL_RGBA
    // with GL_UNSIGNED_BYTE reads below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (rgba == nullptr) return line;

    line.width = rgba->w;
    line.height = rgba->h;
    // OpenGL 1.1 takes sides that are powers of two only.
    line.side = powerOfTwo(line.width);
    line.rows = powerOfTwo(line.height);
    // Zero filled, so the texels right of and below the line are fully transparent.
    std::vector<unsigned char> texels(static_cast<std::size_t>(line.side) * line.rows * 4, 0);
    SDL_LockSurface(rgba);
    for (int row = 0; row < line.height; ++row) {
        std::memcpy(&texels[static_cast<std::size_t>(row) * line.side * 4],
                    static_cast<const unsigned char*>(rgba->pixels) +
                        static_cast<std::size_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(line.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    // Unpack settings are client state, which the glPushAttrib in drawTextPanel does not save.
    // They are set here because a row length or skip left by other code would make glTexImage2D
    // read the wrong bytes.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glGenTextures(1, &line.texture);
    glBindTexture(GL_TEXTURE_2D, line.texture);
    // One texel per pixel: nearest keeps the glyphs as the font library drew them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, line.side, line.rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPopClientAttrib();
    return line;
}

// The index of a line's texture in layer.lines, rendered now unless kept from an earlier panel.
// Called with the panel's GL state set, so the binding it changes is restored with it.
std::size_t lineTexture(TextLayer& layer, const std::string& text, bool bold, int room) {
    for (std::size_t i = 0; i < layer.lines.size(); ++i) {
        TextTexture& line = layer.lines[i];
        // All three must match: the same text in the other face or cut to another room is a
        // different picture. A text that appears twice in one panel shares one texture.
        if (line.text == text && line.bold == bold && line.room == room) {
            line.used = true;
            return i;
        }
    }
    layer.lines.push_back(renderLine(fontOf(layer, bold), text, bold, room));
    layer.lines.back().used = true;
    return layer.lines.size() - 1;
}

// Emits four corners, so it must be called between glBegin(GL_QUADS) and glEnd. s and t are the
// fractions of the texture in use; t grows downwards because the top row of the line was uploaded
// first.
void quad(float left, float top, float right, float bottom, float s, float t) {
    glTexCoord2f(0, 0);
    glVertex2f(left, top);
    glTexCoord2f(0, t);
    glVertex2f(left, bottom);
    glTexCoord2f(s, t);
    glVertex2f(right, bottom);
    glTexCoord2f(s, 0);
    glVertex2f(right, top);
}

} // namespace

bool openTextLayer(TextLayer& layer, const std::string& regularPath, const std::string& boldPath,
                   std::string& error) {
    // Opening a layer that is already open first releases its fonts and textures and balances its
    // earlier TTF_Init.
    closeTextLayer(layer);
    if (TTF_Init() != 0) {
        error = std::string("the font library could not start: ") + TTF_GetError();
        return false;
    }
    // Set before the fonts are tried, so that closeTextLayer calls TTF_Quit if they fail to open.
    layer.started = true;
    layer.regularPath = regularPath;
    layer.boldPath = boldPath;
    if (!setTextSize(layer, 16, error)) {
        closeTextLayer(layer);
        return false;
    }
    return true;
}

// The order matters: textures need the GL context still current, and fonts must be closed before
// TTF_Quit. The font paths are left as they are.
void closeTextLayer(TextLayer& layer) {
    forgetLines(layer);
    closeFonts(layer);
    layer.pixelSize = 0;
    if (layer.started) TTF_Quit();
    layer.started = false;
}

bool setTextSize(TextLayer& layer, int pixelSize, std::string& error) {
    pixelSize = std::max(pixelSize, MIN_PIXEL_SIZE);
    if (pixelSize == layer.pixelSize && layer.regular != nullptr) return true;
    // The old fonts go before the new ones are opened. After a failure the layer has no fonts and
    // pixelSize is 0, so drawTextPanel draws nothing and a later call with the same size tries
    // again.
    forgetLines(layer);
    closeFonts(layer);
    layer.pixelSize = 0;
    TTF_Font* regular = TTF_OpenFont(layer.regularPath.c_str(), pixelSize);
    // Bold is not tried once regular has failed, so TTF_GetError still describes the first
    // failure.
    TTF_Font* bold = regular != nullptr ? TTF_OpenFont(layer.boldPath.c_str(), pixelSize) : nullptr;
    if (regular == nullptr || bold == nullptr) {
        error = std::string("the font could not be opened: ") + TTF_GetError();
        if (regular != nullptr) TTF_CloseFont(regular);
        return false;
    }
    layer.regular = regular;
    layer.bold = bold;
    layer.pixelSize = pixelSize;
    return true;
}

int lineHeight(const TextLayer& layer) {
    return layer.regular != nullptr ? TTF_FontLineSkip(fontOf(layer, false)) : 0;
}

int drawTextPanel(TextLayer& layer, const std::vector<TextLine>& lines, int x, int y, int maxWidth,
                  int viewWidth, int viewHeight) {
    if (lines.empty() || layer.regular == nullptr || viewWidth <= 0 || viewHeight <= 0) return 0;
    const int padding = std::max(2, layer.pixelSize / 2);
    const int skip = lineHeight(layer);
    // Padding is taken from both sides: at size 16 it is 8, so a maxWidth of 200 leaves 184 for
    // text. The floor of 1 keeps the room positive in a very narrow panel.
    const int textRoom = std::max(1, maxWidth - 2 * padding);

    // Covers the enables, blending, colour, texture binding and environment, and matrix mode. The
    // matrices themselves are not attributes and are pushed separately below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_TRANSFORM_BIT | GL_LIGHTING_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Pixels, y down from the top edge, so each texel lands on one pixel.
    glOrtho(0, viewWidth, viewHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Modulating white texels with the current colour gives text of that colour, with the glyph
    // coverage as its alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // lineTexture sets the flag again for the lines of this panel; whatever is still unmarked at
    // the end is dropped.
    for (TextTexture& line : layer.lines) line.used = false;
    // Indices, not pointers, because lineTexture may grow layer.lines and move its elements.
    std::vector<std::size_t> shown;
    int widest = 0;
    for (const TextLine& line : lines) {
        shown.push_back(lineTexture(layer, line.text, line.bold, textRoom));
        widest = std::max(widest, layer.lines[shown.back()].width);
    }
    const int width = widest + 2 * padding;
    const int height = static_cast<int>(lines.size()) * skip + 2 * padding;

    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, PANEL_ALPHA);
    glBegin(GL_QUADS);
    quad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
         static_cast<float>(y + height), 0, 0);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.97f, 0.9f, 1.0f);
    int top = y + padding;
    for (std::size_t index : shown) {
        const TextTexture* line = &layer.lines[index];
        if (line->texture != 0) {
            glBindTexture(GL_TEXTURE_2D, line->texture);
            glBegin(GL_QUADS);
            const float left = static_cast<float>(x + padding);
            // Draws just the part of the texture the line fills: a width of 100 in a side of 128
            // gives s = 0.78125.
            quad(left, static_cast<float>(top), left + static_cast<float>(line->width),
                 static_cast<float>(top + line->height),
                 static_cast<float>(line->width) / static_cast<float>(line->side),
                 static_cast<float>(line->height) / static_cast<float>(line->rows));
            glEnd();
        }
        // Outside the test, so a line without a texture still takes up its height, as the panel
        // height assumes.
        top += skip;
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    // Lines no longer shown give their textures back.
    for (auto it = layer.lines.begin(); it != layer.lines.end();) {
        // Erasing waits until the drawing is done, since it shifts later elements and would spoil
        // the indices in `shown`.
        if (!it->used) {
            if (it->texture != 0) glDeleteTextures(1, &it->texture);
            it = layer.lines.erase(it);
        } else {
            ++it;
        }
    }
    return height;
}
