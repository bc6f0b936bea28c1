// The BMP decoder: every depth and header form comes out as packed RGB rows, bottom row first;
// broken or lying files give no image and never crash.

#include "render/texture.h"
#include "tests/render/bmp_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace {

// A picture whose every pixel differs from its neighbours.
Rgb colourAt(int x, int y) {
    // The casts wrap modulo 256, so any column or row gives a valid byte. Pixel (2, 1) is red 90,
    // green 170, blue 25.
    return {static_cast<unsigned char>(10 + 40 * x), static_cast<unsigned char>(200 - 30 * y),
            static_cast<unsigned char>(7 * x + 11 * y)};
}

// packRows stores the low byte first, so blue has to sit lowest to come first in the file. Colour
// {90, 170, 25} becomes 0x5AAA19 and is stored as 19 AA 5A; the top byte stays 0, which fills the
// fourth byte of 32-bit pixels.
std::uint32_t bgrWord(const Rgb& c) {
    return c[2] | c[1] << 8 | c[0] << 16;
}

// What the decoder must yield for `width` x `height` pixels of `colour`.
std::vector<unsigned char> expected(int width, int height,
                                    const std::function<Rgb(int, int)>& colour) {
    std::vector<unsigned char> out;
    // Walks picture rows from the last to the first and adds no padding: a row of 3 pixels is 9
    // bytes here but 12 in the file.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            out.insert(out.end(), c.begin(), c.end());
        }
    }
    return out;
}

// An empty vector goes through as length 0, possibly with a null pointer; the truncation test
// relies on that for its cut at 0.
bool decode(const std::vector<unsigned char>& bytes, Bitmap& bitmap) {
    return decodeBmp(bytes.data(), bytes.size(), bitmap);
}

BmpDesc trueColour(int width, int height, bool topDown = false) {
    BmpDesc desc;
    desc.width = width;
    // The sign of the height and the row order given to packRows must change together. Both forms
    // then describe the same picture, and one expected() result serves for both.
    desc.height = topDown ? -height : height;
    desc.bits = 24;
    desc.pixels = packRows(
        width, height, 24, [](int x, int y) { return bgrWord(colourAt(x, y)); }, topDown);
    return desc;
}

// A palette of `count` colours and pixels choosing index (x + 2y) mod count.
BmpDesc paletted(int width, int height, int bits, int count, std::uint32_t headerSize = 40) {
    BmpDesc desc;
    desc.headerSize = headerSize;
    desc.width = width;
    desc.height = height;
    desc.bits = static_cast<std::uint16_t>(bits);
    // A count is written only for a palette shorter than 2^bits, e.g. 7 colours at 8 bits; a full
    // one is left at 0. The 12-byte header has no field for it, so callers using that header must
    // ask for all 2^bits colours.
    desc.colourCount = headerSize == 40 && count < (1 << bits) ? count : 0;
    for (int i = 0; i < count; ++i) desc.palette.push_back(colourAt(i, i % 5));
    desc.pixels = packRows(width, height, bits, [count](int x, int y) {
        return static_cast<std::uint32_t>((x + 2 * y) % count);
    });
    return desc;
}

// Must repeat the index formula and the i % 5 row that paletted() uses, or the expected pictures
// no longer match the files built. Pixel (4, 2) of 7 colours has index 8 % 7 = 1, hence
// colourAt(1, 1).
Rgb palettedColour(int x, int y, int count) {
    const int i = (x + 2 * y) % count;
    return colourAt(i, i % 5);
}

TEST(BmpDecode, TrueColourWithPaddedRowsAndBothRowOrders) {
    for (bool topDown : {false, true}) {
        // These widths give 3, 9, 15 and 24 bytes a row, so the padding is 1, 3, 1 and 0 bytes.
        for (int width : {1, 3, 5, 8}) {
            Bitmap bitmap;
            ASSERT_TRUE(decode(buildBmp(trueColour(width, 3, topDown)), bitmap))
                << width << (topDown ? " top-down" : "");
            EXPECT_EQ(bitmap.width, width);
            EXPECT_EQ(bitmap.height, 3);
            EXPECT_EQ(bitmap.pixels, expected(width, 3, colourAt)) << width;
        }
    }
}

TEST(BmpDecode, PalettedDepths) {
    struct Case {
        int bits, width, height, colours;
    };
    // The widths leave rows that end inside a byte or need padding: 9 one-bit pixels use 2 bytes
    // of 4, and 7 four-bit pixels leave the last half byte unused. The cases with 5 and 7 colours
    // have short palettes and so also test the stored colour count.
    for (const Case& c : {Case{1, 9, 3, 2}, Case{4, 5, 2, 16}, Case{4, 7, 3, 5}, Case{8, 5, 3, 256},
                          Case{8, 6, 2, 7}}) {
        Bitmap bitmap;
        ASSERT_TRUE(decode(buildBmp(paletted(c.width, c.height, c.bits, c.colours)), bitmap))
            << c.bits << " bits";
        EXPECT_EQ(bitmap.pixels,
                  expected(c.width, c.height,
                           [&](int x, int y) { return palettedColour(x, y, c.colours); }))
            << c.bits << " bits, " << c.colours << " colours";
    }
}

TEST(BmpDecode, SixteenAndThirtyTwoBits) {
    BmpDesc desc;
    desc.width = 3;
    desc.height = 2;
    desc.bits = 16; // 5-5-5
    desc.pixels = packRows(3, 2, 16, [](int x, int y) {
        // Each value must stay within 5 bits or it would spill into the next field. The largest
        // are red 20 and green 31: pixel (2, 1) is 20 << 10 | 31 << 5 | 31 = 0x53FF.
        return static_cast<std::uint32_t>((x * 10) << 10 | (y * 31) << 5 | 31);
    });
    Bitmap bitmap;
    ASSERT_TRUE(decode(buildBmp(desc), bitmap));
    ASSERT_EQ(bitmap.pixels.size(), 18u);
    // Top-left pixel (x 0, y 0) is the second stored row's first: red 0, green 0, blue 31.
    const std::size_t topLeft = 3 * 3;
    EXPECT_EQ(bitmap.pixels[topLeft + 0], 0);
    EXPECT_EQ(bitmap.pixels[topLeft + 1], 0);
    // The bounds allow either way of widening 5 bits to 8: a plain shift gives 31 << 3 = 248, full
    // scaling gives 255. For red 20 these are 160 and 164, within the tolerance of 8 below.
    EXPECT_GE(bitmap.pixels[topLeft + 2], 248);
    // Bottom-right (x 2, y 1): red 20 of 31, green 31 of 31.
    EXPECT_NEAR(bitmap.pixels[2 * 3 + 0], 20 * 255 / 31, 8);
    EXPECT_GE(bitmap.pixels[2 * 3 + 1], 248);

    BmpDesc wide = trueColour(3, 2);
    wide.bits = 32;
    wide.pixels = packRows(3, 2, 32, [](int x, int y) { return bgrWord(colourAt(x, y)); });
    ASSERT_TRUE(decode(buildBmp(wide), bitmap));
    EXPECT_EQ(bitmap.pixels, expected(3, 2, colourAt));

    // With every colour one byte higher, a decoder that ignored the masks would read the zero low
    // byte as blue and the real blue as green. The masks lie between the header and the pixels,
    // and buildBmp counts their 12 bytes in the pixel offset.
    BmpDesc fields = wide;
    fields.compression = 3;
    fields.masks = {0xFF000000, 0x00FF0000, 0x0000FF00}; // red, green, blue one byte higher
    fields.pixels = packRows(3, 2, 32, [](int x, int y) { return bgrWord(colourAt(x, y)) << 8; });
    ASSERT_TRUE(decode(buildBmp(fields), bitmap));
    EXPECT_EQ(bitmap.pixels, expected(3, 2, colourAt));
}

TEST(BmpDecode, CoreHeader) {
    Bitmap bitmap;
    // This header form stores palette entries of 3 bytes instead of 4, so a wrong entry size would
    // shift both the colours and the start of the pixels.
    BmpDesc core = paletted(5, 3, 8, 256, 12);
    ASSERT_TRUE(decode(buildBmp(core), bitmap));
    EXPECT_EQ(bitmap.pixels,
              expected(5, 3, [](int x, int y) { return palettedColour(x, y, 256); }));
    BmpDesc coreTrue = trueColour(3, 2);
    coreTrue.headerSize = 12;
    ASSERT_TRUE(decode(buildBmp(coreTrue), bitmap));
    EXPECT_EQ(bitmap.pixels, expected(3, 2, colourAt));
}

TEST(BmpDecode, WithoutFileHeader) {
    for (std::uint32_t headerSize : {40u, 12u}) {
        BmpDesc desc = paletted(5, 2, 4, 16, headerSize);
        // Without the file header no pixel offset is stored, so the start of the pixels must
        // follow from the header and palette sizes: 40 + 16 * 4 = 104 bytes for the long header,
        // 12 + 16 * 3 = 60 for the short one.
        desc.fileHeader = false;
        Bitmap bitmap;
        ASSERT_TRUE(decode(buildBmp(desc), bitmap)) << headerSize;
        EXPECT_EQ(bitmap.pixels,
                  expected(5, 2, [](int x, int y) { return palettedColour(x, y, 16); }));
        BmpDesc rgb = trueColour(3, 3);
        rgb.headerSize = headerSize;
        rgb.fileHeader = false;
        ASSERT_TRUE(decode(buildBmp(rgb), bitmap)) << headerSize;
        EXPECT_EQ(bitmap.pixels, expected(3, 3, colourAt));
    }
}

TEST(BmpDecode, RunLengthEightBits) {
    BmpDesc desc;
    desc.width = 4;
    desc.height = 2;
    desc.bits = 8;
    desc.compression = 1;
    desc.colourCount = 3;
    desc.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Bottom row: 4 x index 1; top row: 2 x index 2 then 2 x index 0; end of picture.
    desc.pixels = {4, 1, 0, 0, 2, 2, 2, 0, 0, 1};
    Bitmap bitmap;
    ASSERT_TRUE(decode(buildBmp(desc), bitmap));
    // Four green pixels, then two blue and two red: the runs of index 1, 2 and 0 looked up in the
    // palette, 24 bytes in all.
    const std::vector<unsigned char> want = {0, 255, 0,   0, 255, 0,   0,   255, 0, 0,   255, 0,
                                             0, 0,   255, 0, 0,   255, 255, 0,   0, 255, 0,   0};
    EXPECT_EQ(bitmap.pixels, want);
}

// One way to spoil a good picture: `change` edits the description before buildBmp turns it into
// bytes, and `what` names the case when a check fails.
struct Broken {
    const char* what;
    std::function<void(BmpDesc&)> change;
};

TEST(BmpDecode, BrokenAndLyingHeadersGiveNoImage) {
    // The base picture has 3 rows of 16 bytes, 48 in all. Width 7 would need 72 bytes and height 4
    // would need 64, so both ask for more than is stored. A height of -2^31 has no positive
    // counterpart in 32 bits, so it cannot simply be negated. Header size 64 is padded to its full
    // length by buildBmp and must still be refused.
    const Broken cases[] = {
        {"width 0", [](BmpDesc& s) { s.width = 0; }},
        {"width negative", [](BmpDesc& s) { s.width = -4; }},
        {"width 2^31", [](BmpDesc& s) { s.width = INT_MIN; }},
        {"width 100000", [](BmpDesc& s) { s.width = 100000; }},
        {"width 8193", [](BmpDesc& s) { s.width = 8193; }},
        {"height 0", [](BmpDesc& s) { s.height = 0; }},
        {"height 100000", [](BmpDesc& s) { s.height = 100000; }},
        {"height -100000", [](BmpDesc& s) { s.height = -100000; }},
        {"height -2^31", [](BmpDesc& s) { s.height = INT_MIN; }},
        {"width larger than the pixels", [](BmpDesc& s) { s.width = 7; }},
        {"height larger than the pixels", [](BmpDesc& s) { s.height = 4; }},
        {"compression 4", [](BmpDesc& s) { s.compression = 4; }},
        {"compression 5", [](BmpDesc& s) { s.compression = 5; }},
        {"compression 99", [](BmpDesc& s) { s.compression = 99; }},
        {"run length on 24 bits", [](BmpDesc& s) { s.compression = 1; }},
        {"bit fields on 24 bits", [](BmpDesc& s) { s.compression = 3; }},
        {"0 bits", [](BmpDesc& s) { s.bits = 0; }},
        {"7 bits", [](BmpDesc& s) { s.bits = 7; }},
        {"48 bits", [](BmpDesc& s) { s.bits = 48; }},
        {"header size 64", [](BmpDesc& s) { s.headerSize = 64; }},
        {"header size 0", [](BmpDesc& s) { s.headerSize = 0; }},
        {"header size 0xFFFFFFFF", [](BmpDesc& s) { s.headerSize = 0xFFFFFFFF; }},
        {"pixel offset past the end", [](BmpDesc& s) { s.pixelOffset = 100000; }},
        {"pixel offset 2^32 - 1", [](BmpDesc& s) { s.pixelOffset = 0xFFFFFFFF; }},
        {"no pixels", [](BmpDesc& s) { s.pixels.clear(); }},
    };
    for (const Broken& c : cases) {
        // Each case starts from a fresh valid picture, so edits never add up.
        BmpDesc desc = trueColour(5, 3);
        c.change(desc);
        Bitmap bitmap;
        bitmap.width = 77; // untouched by a rejection
        EXPECT_FALSE(decode(buildBmp(desc), bitmap)) << c.what;
        EXPECT_EQ(bitmap.width, 77) << c.what;
        EXPECT_TRUE(bitmap.pixels.empty()) << c.what;
    }
}

TEST(BmpDecode, SidesUpTo8192WithTheirPixels) {
    struct Case {
        int width, height;
        bool accepted;
    };
    for (const Case& c : {Case{8192, 1, true}, Case{1, 8192, true}, Case{8193, 1, false},
                          Case{1, 8193, false}, Case{1, -8193, false}}) {
        // One bit a pixel keeps the file small; every row is really there.
        BmpDesc desc = paletted(c.width, c.height < 0 ? -c.height : c.height, 1, 2);
        // Set only after the pixels are packed, because packRows needs a positive height to size
        // its buffer. The rows exist even for the refused sizes (8193 x 1 has its 1028 bytes), so
        // it is the side limit that refuses them and not a lack of data.
        desc.height = c.height;
        Bitmap bitmap;
        EXPECT_EQ(decode(buildBmp(desc), bitmap), c.accepted) << c.width << "x" << c.height;
        if (c.accepted) {
            // Holds for both accepted shapes, since the other side is 1: 24576 bytes.
            EXPECT_EQ(bitmap.pixels.size(), std::size_t{8192} * 3);
        }
    }
}

TEST(BmpDecode, BrokenPalettesGiveNoImage) {
    // The base picture uses all 7 indices, 0 to 6. The colour count and the palette shrink
    // together where only an index should be wrong, which keeps the pixel offset correct. A count
    // of 2^30 at 4 bytes an entry makes 2^32, which wraps to 0 in 32-bit arithmetic and could pass
    // a careless size check.
    const Broken cases[] = {
        {"8-bit index past the palette",
         [](BmpDesc& s) {
             s.colourCount = 3;
             s.palette.resize(3);
         }},
        {"4-bit index past the palette",
         [](BmpDesc& s) {
             s.bits = 4;
             s.colourCount = 2;
             s.palette.resize(2);
             // Repacked because the row length changes with the depth, from 8 bytes to 4. The
             // indices run from 0 to 4, past the two colours left.
             s.pixels = packRows(5, 3, 4, [](int x, int) { return std::uint32_t(x); });
         }},
        {"run-length index past the palette",
         [](BmpDesc& s) {
             s.compression = 1;
             s.colourCount = 2;
             s.palette.resize(2);
             // Three complete rows of 5 pixels in which only the first run, two pixels of index 9,
             // is out of range.
             s.pixels = {2, 9, 3, 1, 0, 0, 5, 0, 0, 0, 5, 1, 0, 1};
         }},
        {"more colours than 8 bits hold", [](BmpDesc& s) { s.colourCount = 257; }},
        {"more colours than 1 bit holds",
         [](BmpDesc& s) {
             s.bits = 1;
             s.colourCount = 3;
             // All indices are 0, so the pixels are valid and only the count of 3 is wrong.
             s.pixels = packRows(5, 3, 1, [](int, int) { return 0u; });
         }},
        {"more colours than the file holds", [](BmpDesc& s) { s.colourCount = 200; }},
        {"colour count 2^30", [](BmpDesc& s) { s.colourCount = 0x40000000; }},
    };
    for (const Broken& c : cases) {
        BmpDesc desc = paletted(5, 3, 8, 7);
        c.change(desc);
        Bitmap bitmap;
        EXPECT_FALSE(decode(buildBmp(desc), bitmap)) << c.what;
        EXPECT_TRUE(bitmap.pixels.empty()) << c.what;
    }
}

TEST(BmpDecode, EveryTruncationGivesNoImage) {
    for (const BmpDesc& desc :
         {trueColour(5, 3), paletted(9, 3, 1, 2), paletted(5, 2, 8, 256, 12)}) {
        const std::vector<unsigned char> whole = buildBmp(desc);
        Bitmap bitmap;
        // Shows that the uncut file decodes, so each failure below comes from the cut alone.
        ASSERT_TRUE(decode(whole, bitmap));
        // The pixels end the file and their last row ends in padding, so even a cut that loses
        // only padding bytes must be refused.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            const std::vector<unsigned char> part(whole.begin(), whole.begin() + cut);
            Bitmap none;
            EXPECT_FALSE(decode(part, none)) << "cut at " << cut << " of " << whole.size();
        }
        BmpDesc headerless = desc;
        headerless.fileHeader = false;
        const std::vector<unsigned char> bare = buildBmp(headerless);
        for (std::size_t cut = 0; cut < bare.size(); ++cut) {
            const std::vector<unsigned char> part(bare.begin(), bare.begin() + cut);
            Bitmap none;
            EXPECT_FALSE(decode(part, none)) << "headerless cut at " << cut;
        }
    }
    Bitmap none;
    EXPECT_FALSE(decodeBmp(nullptr, 0, none));
    const std::vector<unsigned char> junk = {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF};
    EXPECT_FALSE(decode(junk, none));
    // With no "BM" in front, the first four bytes stand where a bare information header keeps its
    // size: 0x38464947, neither 12 nor 40.
    EXPECT_FALSE(decode({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, none));
}

TEST(BmpDecode, LoadBitmapReadsFilesAndRefusesTheRest) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bmp_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<unsigned char> bytes = buildBmp(trueColour(3, 2));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // loadBitmap opens the file.
    std::ofstream((dir / "a.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Bitmap bitmap;
    EXPECT_TRUE(loadBitmap((dir / "a.bmp").string().c_str(), bitmap));
    EXPECT_EQ(bitmap.pixels, expected(3, 2, colourAt));
    Bitmap none;
    EXPECT_FALSE(loadBitmap(nullptr, none));
    EXPECT_FALSE(loadBitmap((dir / "missing.bmp").string().c_str(), none));
    // A failed load must not create the file it was asked for.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.bmp"));
    // On Linux a directory can be opened for reading and fails only at the read, so a successful
    // open is not enough.
    EXPECT_FALSE(loadBitmap(dir.string().c_str(), none));
    // The checks above are EXPECT and not ASSERT, so a failed one does not skip this cleanup.
    std::filesystem::remove_all(dir);
}

} // namespace
