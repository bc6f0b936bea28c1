/*
 * Reduces sample frames to a small set of colours and maps frames onto it. buildPalette counts
 * pixels in a coarse RGB histogram, splits the filled cells into boxes by median cut, averages
 * each box into one colour and then finds the nearest colour for each histogram cell. mapToPalette
 * dithers each pixel and reads its index from that table, so both must agree on the cell numbering
 * in cellOf, and a palette needs its table filled before anything is mapped.
 */
#include "video/palette.h"

#include <algorithm>
#include <array>

namespace {

// 5 bits give 32 levels a channel and 32768 cells; one level spans 8 values.
constexpr int BITS = 5; // per channel in the histogram and the lookup table
constexpr int LEVELS = 1 << BITS;
constexpr int SHIFT = 8 - BITS;

// Red sits highest: levels 31, 0, 1 make 31 * 1024 + 0 + 1 = 31745, and channelOf takes them apart
// again.
int cellOf(int r, int g, int b) {
    return (r << (2 * BITS)) | (g << BITS) | b;
}
int channelOf(int cell, int channel) {
    return (cell >> (BITS * (2 - channel))) & (LEVELS - 1);
}

struct Entry {
    int cell;
    std::uint64_t count;
};

struct Box {
    std::size_t begin, end; // entries of the box
    std::uint64_t count;    // pixels in it
    int widest;             // channel with the largest range
    int range;              // that range, in histogram levels
};

// Needs a non-empty range, or lo and hi keep their starting values. On equal ranges the earlier of
// red, green and blue wins.
Box measure(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    std::array<int, 3> lo{LEVELS, LEVELS, LEVELS}, hi{-1, -1, -1};
    std::uint64_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        count += entries[i].count;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], channelOf(entries[i].cell, c));
            hi[c] = std::max(hi[c], channelOf(entries[i].cell, c));
        }
    }
    Box box{begin, end, count, 0, hi[0] - lo[0]};
    for (int c = 1; c < 3; ++c) {
        if (hi[c] - lo[c] > box.range) {
            box.widest = c;
            box.range = hi[c] - lo[c];
        }
    }
    return box;
}

// A ordered-dither threshold of 16 levels per 4x4 cell (Bayer), centred on 0.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

} // namespace

Palette buildPalette(const std::vector<const unsigned char*>& frames, int width, int height,
                     int size) {
    std::vector<std::uint64_t> histogram(LEVELS * LEVELS * LEVELS, 0);
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    for (const unsigned char* rgb : frames) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const unsigned char* p = rgb + i * 3;
            ++histogram[cellOf(p[0] >> SHIFT, p[1] >> SHIFT, p[2] >> SHIFT)];
        }
    }
    std::vector<Entry> entries;
    for (int cell = 0; cell < static_cast<int>(histogram.size()); ++cell) {
        if (histogram[cell] > 0) entries.push_back({cell, histogram[cell]});
    }
    // With no frames or no pixels, one made-up black cell keeps the division by box.count and the
    // lookup valid; the palette is then the single colour 0xFF040404.
    if (entries.empty()) entries.push_back({0, 1});

    size = std::clamp(size, 1, 256);
    std::vector<Box> boxes{measure(entries, 0, entries.size())};
    while (static_cast<int>(boxes.size()) < size) {
        // Split the box whose pixels lie farthest apart, weighted by how many there are.
        std::size_t pick = boxes.size();
        double best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const double score = static_cast<double>(boxes[i].count) * boxes[i].range;
            // Cells are distinct, so a box of two or more has a range of at least 1 and a score
            // above 0.
            if (boxes[i].end - boxes[i].begin > 1 && score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break; // every box is one colour
        const Box box = boxes[pick];
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [&](const Entry& a, const Entry& b) {
                      return channelOf(a.cell, box.widest) < channelOf(b.cell, box.widest);
                  });
        std::size_t cut = box.begin;
        // Stops once half the pixels are on the left, but leaves the last entry to the right, so
        // neither half is empty: counts 5, 1, 1, 1 split after the first, 1, 1, 1, 5 after the
        // third.
        for (std::uint64_t seen = 0; cut < box.end - 1 && seen * 2 < box.count; ++cut) {
            seen += entries[cut].count;
        }
        cut = std::max(cut, box.begin + 1);
        boxes[pick] = measure(entries, box.begin, cut);
        boxes.push_back(measure(entries, cut, box.end));
    }

    Palette palette;
    for (const Box& box : boxes) {
        std::array<double, 3> sum{0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c) {
                // Each level stands for the middle of its 8 values, so level 0 counts as 4 and
                // level 31 as 252. Three pixels at 4 and one at 252 average 66.
                sum[c] +=
                    (channelOf(entries[i].cell, c) * double(1 << SHIFT) + (1 << SHIFT) / 2.0) *
                    static_cast<double>(entries[i].count);
            }
        }
        std::uint32_t colour = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int v = std::clamp(static_cast<int>(sum[c] / box.count + 0.5), 0, 255);
            colour |= static_cast<std::uint32_t>(v) << (8 * (2 - c));
        }
        palette.colours.push_back(colour);
    }

    palette.lookup.resize(histogram.size());
    for (int cell = 0; cell < static_cast<int>(histogram.size()); ++cell) {
        // Settled once per cell here so that mapping a pixel costs only a table read; on equal
        // distances the lower index stays.
        int best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < palette.colours.size(); ++i) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = channelOf(cell, c) * (1 << SHIFT) + (1 << SHIFT) / 2;
                const int d = v - static_cast<int>((palette.colours[i] >> (8 * (2 - c))) & 0xFF);
                distance += d * d;
            }
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        palette.lookup[cell] = static_cast<std::uint8_t>(best);
    }
    return palette;
}

void mapToPalette(const Palette& palette, const unsigned char* rgb, int width, int height,
                  std::uint8_t* indices, int stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgb + static_cast<std::size_t>(y) * width * 3;
        std::uint8_t* out = indices + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // About one histogram level of spread either way.
            const int offset = BAYER[y & 3][x & 3] - 8;
            int level[3];
            for (int c = 0; c < 3; ++c) {
                level[c] = std::clamp(row[x * 3 + c] + offset, 0, 255) >> SHIFT;
            }
            out[x] = palette.lookup[cellOf(level[0], level[1], level[2])];
        }
    }
}
