#pragma once
// Pictures for the textures: noise, wood, painted lines and letters, and the BMP writer.

#include "geom.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture held top row first; colours are 0..1 per channel.
struct Image {
    int width = 0;            // pixels
    int height = 0;           // pixels
    std::vector<Vec3> pixels; // width * height, row by row from the top
};

Image makeImage(int width, int height, Vec3 fill);
inline Vec3& pixel(Image& image, int x, int y) {
    return image.pixels[std::size_t(y) * image.width + x];
}

// Writes a 24-bit uncompressed BMP (file header and 40-byte information header, rows bottom up).
bool writeBmp(const Image& image, const std::string& path);

// Gradient noise in -1..1 (about). A period > 0 makes the noise repeat after that many lattice
// steps on the axes it is given for.
float noise3(Vec3 p, std::uint32_t seed, int periodX = 0, int periodY = 0, int periodZ = 0);
// Sum of `octaves` noises, each twice as fine and half as strong as the one before.
float fbm3(Vec3 p, int octaves, std::uint32_t seed, int periodX = 0, int periodY = 0,
           int periodZ = 0);
// A number 0..1 from integers, for choices that must repeat from run to run.
float hashUnit(std::uint32_t a, std::uint32_t b, std::uint32_t seed);

// The look of one kind of wood. Its grain runs along y; the tree's rings circle an axis close to y
// through `pith` (x, z).
struct WoodStyle {
    Vec3 early;              // colour of the light, fast-grown part of a ring
    Vec3 late;               // colour of the dark, late part of a ring
    Vec3 streak;             // colour that the long fibre streaks pull towards
    Vec2 pith;               // units, in the wood's own frame, at y = 0
    Vec2 pithDrift;          // units the pith moves per unit of y: the log's slant to the cut
    float ringSpacing = 1;   // units between rings
    float ringContrast = 1;  // 0 plain .. 1 full late colour
    float warp = 0.5f;       // units the rings wander
    float warpScale = 0.25f; // lattice steps per unit of the wandering
    float streaks = 0.3f;    // 0..1 strength of the fibre streaks
    float pores = 0.1f;      // 0..1 darkening by small pores
    float tone = 0.08f;      // 0..1 slow brightness changes
    std::uint32_t seed = 1;  // picks the noise
};

// The wood's colour at a point of its own frame.
Vec3 woodColour(const WoodStyle& style, Vec3 p);

// Strokes of a letter or figure in a 4 x 6 box, y up; only the characters the models use.
std::vector<std::vector<Vec2>> glyphStrokes(char ch);
// Paints text with round-ended strokes: `centre` and `height` in pixels; `angle` radians turns the
// text counter-clockwise as seen in the picture.
void drawText(Image& image, const std::string& text, Vec2 centre, float height, float angle,
              float strokeWidth, Vec3 colour);
// Paints a filled ellipse turned by `angle` radians (counter-clockwise in the picture), blending
// `opacity` of `colour` into what is there.
void fillEllipse(Image& image, Vec2 centre, float rx, float ry, float angle, Vec3 colour,
                 float opacity);
// Paints a straight line segment of the given width with soft edges.
void drawLine(Image& image, Vec2 a, Vec2 b, float width, Vec3 colour);
