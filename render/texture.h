#pragma once
// BMP textures: decoding (no GL) and the upload of a decoded image as a GL texture.

#include <cstddef>
#include <cstdint>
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

// Decodes a BMP held in memory: with or without the 14-byte "BM" file header; a 40-byte or a
// 12-byte information header; 1, 4, 8, 16, 24 or 32 bits; uncompressed, RLE8, RLE4 or bit
// fields; bottom-up or top-down. The header is checked before anything is decoded. On false
// `bitmap` is unchanged. Needs no GL context.
bool decodeBmp(const unsigned char* data, std::size_t size, Bitmap& bitmap);

// Decodes the BMP file at `path`; false for a null path, a file that cannot be opened and a
// file that decodeBmp rejects.
bool loadBitmap(const char* path, Bitmap& bitmap);

// Uploads `bitmap` as a new GL texture (linear filters, no mipmaps) and returns its name; 0
// when the bitmap has no pixels. Sides that are not powers of two are scaled to the nearest
// power of two; rows of any width are read tightly packed. Leaves the pixel store state as it
// found it and the new texture bound. Needs a current GL context.
std::uint32_t makeTexture(const Bitmap& bitmap);

// The texture made from the bitmap file root + "data/" + `name`, or 0 when there is none.
std::uint32_t loadTexture(const char* name, const std::string& root = "");
