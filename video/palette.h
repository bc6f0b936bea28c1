#pragma once
// A palette of at most 256 colours for the frames of a GIF, and the mapping of RGB pixels onto it.

#include <cstdint>
#include <vector>

struct Palette {
    std::vector<std::uint32_t> colours; // 0xAARRGGBB, alpha 0xFF; 1..256 entries; empty: none
    std::vector<std::uint8_t> lookup;   // palette index of each 6-bit-per-channel colour
};

// Median cut over the pixels of sample frames (each width * height * 3 bytes of RGB) to at most
// `size` colours (1..256), with the lookup table filled.
Palette buildPalette(const std::vector<const unsigned char*>& frames, int width, int height,
                     int size);

// Maps one frame onto the palette with a 4x4 ordered dither: the pattern stays where it is from
// frame to frame, so still parts of the picture stay the same bytes. `indices` has `stride` bytes
// per row.
void mapToPalette(const Palette& palette, const unsigned char* rgb, int width, int height,
                  std::uint8_t* indices, int stride);
