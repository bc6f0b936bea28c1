#pragma once
// Builds BMP files byte by byte for the decoder tests.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

using Rgb = std::array<unsigned char, 3>;

struct BmpDesc {
    bool fileHeader = true;        // false: the file begins with the information header
    std::uint32_t headerSize = 40; // 40 or 12 (others to test rejection)
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: top-down
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colourCount = 0;     // biClrUsed; 0 = all 2^bits
    std::vector<Rgb> palette;          // written as B, G, R(, 0)
    std::vector<std::uint32_t> masks;  // written after the header (bit fields)
    std::vector<unsigned char> pixels; // the stored pixel bytes, rows padded already
    std::int64_t pixelOffset = -1;     // -1: right after the palette
};

inline void putLe(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline std::vector<unsigned char> buildBmp(const BmpDesc& desc) {
    std::vector<unsigned char> info;
    putLe(info, desc.headerSize, 4);
    if (desc.headerSize == 12) {
        putLe(info, static_cast<std::uint16_t>(desc.width), 2);
        putLe(info, static_cast<std::uint16_t>(desc.height), 2);
        putLe(info, 1, 2);
        putLe(info, desc.bits, 2);
    } else {
        putLe(info, static_cast<std::uint32_t>(desc.width), 4);
        putLe(info, static_cast<std::uint32_t>(desc.height), 4);
        putLe(info, 1, 2);
        putLe(info, desc.bits, 2);
        putLe(info, desc.compression, 4);
        putLe(info, desc.pixels.size(), 4);
        putLe(info, 2835, 4);
        putLe(info, 2835, 4);
        putLe(info, desc.colourCount, 4);
        putLe(info, 0, 4);
        // Larger declared sizes stay unpadded: the file then lies about its header.
        while (info.size() < desc.headerSize && info.size() < 256) info.push_back(0);
    }
    for (std::uint32_t m : desc.masks) putLe(info, m, 4);
    for (const Rgb& c : desc.palette) {
        info.push_back(c[2]);
        info.push_back(c[1]);
        info.push_back(c[0]);
        if (desc.headerSize != 12) info.push_back(0);
    }
    std::vector<unsigned char> out;
    const std::size_t headerBytes = desc.fileHeader ? 14 : 0;
    const std::uint64_t offset = desc.pixelOffset >= 0
                                     ? static_cast<std::uint64_t>(desc.pixelOffset)
                                     : headerBytes + info.size();
    if (desc.fileHeader) {
        out.push_back('B');
        out.push_back('M');
        putLe(out, headerBytes + info.size() + desc.pixels.size(), 4);
        putLe(out, 0, 4);
        putLe(out, offset, 4);
    }
    out.insert(out.end(), info.begin(), info.end());
    // A gap before the pixels when the offset asks for one, but never a huge file.
    while (out.size() < offset && out.size() < headerBytes + info.size() + 64) out.push_back(0);
    out.insert(out.end(), desc.pixels.begin(), desc.pixels.end());
    return out;
}

// Stored rows of `bits`-deep pixels, bottom row first, each padded to 4 bytes. value(x, y) is
// the pixel at column x of picture row y (0 = top) as the raw bits to store (an index, or
// B | G << 8 | R << 16 for 24 and 32 bits, or a 16-bit word).
inline std::vector<unsigned char> packRows(int width, int height, int bits,
                                           const std::function<std::uint32_t(int, int)>& value,
                                           bool topDown = false) {
    const int stride = (width * bits + 31) / 32 * 4;
    std::vector<unsigned char> out(static_cast<std::size_t>(stride) * height, 0);
    for (int stored = 0; stored < height; ++stored) {
        const int y = topDown ? stored : height - 1 - stored;
        unsigned char* row = out.data() + static_cast<std::size_t>(stored) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits < 8) {
                const int bit = x * bits;
                row[bit / 8] |= static_cast<unsigned char>(v << (8 - bits - bit % 8));
            } else {
                for (int b = 0; b < bits / 8; ++b) {
                    row[x * bits / 8 + b] = static_cast<unsigned char>(v >> (8 * b));
                }
            }
        }
    }
    return out;
}
