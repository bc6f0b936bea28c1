#pragma once
// BMP textures: decoding (no GL) and the upload of a decoded image as a GL texture.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A decoded image as the texture upload takes it.
struct Bitmap {
    std::int32_t width = 0;            // pixels per row; 0 until decoded
    std::int32_t height = 0;           // rows; 0 until decoded
    std::vector<unsigned char> pixels; // width * height * 3 bytes: R, G, B; bottom row first;
                                       // no padding between rows; empty until decoded
};

// Largest side accepted, in pixels.
inline constexpr std::int32_t MAX_BITMAP_SIDE = 8192;

// Most that all textures of the scene together may decode to, in bytes of RGB pixels: about
// seven times the 9.2 MB of the generated set, and far below what a few tiny files declaring
// the largest sides would cost (8192 x 8192 alone is 192 MiB).
inline constexpr std::size_t TEXTURE_BUDGET_BYTES = std::size_t{64} << 20;

// The textures made so far, one per file name whatever the number of materials naming it, and
// the budget they draw on. Main thread only; lives while the textures are made.
struct TextureSet {
    std::map<std::string, std::uint32_t> byName;    // GL name per file name; 0: none (not retried)
    std::size_t decodedBytes = 0;                   // RGB bytes decoded so far; 0 at start
    std::size_t budgetBytes = TEXTURE_BUDGET_BYTES; // most decodedBytes may reach
    std::string root;                               // before "data/"; "" = the working folder
};

// Decodes a BMP held in memory: with or without the 14-byte "BM" file header; a 40-byte or a
// 12-byte information header; 1, 4, 8, 16, 24 or 32 bits; uncompressed, RLE8, RLE4 or bit
// fields; bottom-up or top-down. The header is checked before anything is decoded, and a picture
// whose pixels would take more than `maxPixelBytes` RGB bytes is refused then. On false `bitmap`
// is unchanged; memory running out is such a false. Needs no GL context.
bool decodeBmp(const unsigned char* data, std::size_t size, Bitmap& bitmap,
               std::size_t maxPixelBytes = SIZE_MAX);

// Decodes the BMP file at `path`; false for a null path, a file that cannot be opened and a
// file that decodeBmp rejects.
bool loadBitmap(const char* path, Bitmap& bitmap, std::size_t maxPixelBytes = SIZE_MAX);

// Uploads `bitmap` as a new GL texture (linear filters, no mipmaps) and returns its name; 0
// when the bitmap has no pixels. Sides that are not powers of two are scaled to the nearest
// power of two; rows of any width are read tightly packed. Leaves the pixel store state as it
// found it and the new texture bound. Needs a current GL context.
std::uint32_t makeTexture(const Bitmap& bitmap);

// The texture made from the bitmap file root + "data/" + `name`, or 0 when there is none.
std::uint32_t loadTexture(const char* name, const std::string& root = "");

// The texture of file `name` in `textures`: made once, from textures.root + "data/" + `name`,
// and shared from then on. A file whose pixels do not fit what is left of the budget gives 0,
// as an unreadable file does.
std::uint32_t sharedTexture(TextureSet& textures, const char* name);
