// Texture files as the viewer meets them: a material names a file under "data/", the file is
// decoded and uploaded. A file that cannot be decoded gives no texture (the meshes are drawn in
// their material colours) and no message; one that decodes becomes a texture whatever its sides.
#include "support.h"

#include "render/offscreen.h"
#include "render/texture.h"
#include "tests/render/bmp_builder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

namespace {

// Builds small BMP files in memory, sound or spoiled in one respect, and runs each row of
// TEXTURE_CASES through one parameterized test. The file is written to a scratch folder and
// decoded with loadBitmap; if an offscreen GL context could be opened, it is then loaded again by
// name with loadTexture, and both must agree. The context is opened once for the suite, and
// without it the decoding checks still run. Two separate tests look at bit-field colours, reusing
// a row of the table, and at paths that give no file to read.
BmpDesc trueColour(int width, int height) {
    BmpDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixels = packRows(width, height, 24, [](int x, int y) {
        // The shifts bind tighter than the ors, so x = 1, y = 1 gives 0x405032. Each product must
        // stay below 256 or it spills into the next byte, which holds up to x = 5 and y = 3.
        return static_cast<std::uint32_t>((x * 50) | (y * 80) << 8 | 0x40 << 16);
    });
    return desc;
}

BmpDesc paletted(int width, int height, int colours) {
    BmpDesc desc;
    desc.width = width;
    desc.height = height;
    desc.bits = 8;
    desc.colourCount = static_cast<std::uint32_t>(colours);
    for (int i = 0; i < colours; ++i)
        desc.palette.push_back({static_cast<unsigned char>(i * 20), 0, 0xFF});
    // A pixel's palette index is its column, so a picture wider than its palette points past it: 8
    // columns with 5 colours use the indices 5, 6 and 7, which have no entry.
    desc.pixels = packRows(width, height, 8, [](int x, int) { return std::uint32_t(x); });
    return desc;
}

std::string asText(const std::vector<unsigned char>& bytes) {
    // Copying by iterator range keeps zero bytes, which a C string would end at.
    return {bytes.begin(), bytes.end()};
}

struct TextureCase {
    const char* name;
    // A function rather than the bytes, so each file is built only when its test runs.
    std::function<std::string()> file;
    bool decodes;
};
// Names the case in test listings (the default prints its bytes).
void PrintTo(const TextureCase& c, std::ostream* out) {
    *out << c.name;
}

std::string with(BmpDesc desc, const std::function<void(BmpDesc&)>& change) {
    // The description is a copy, and its pixels were packed before the change. A new width or
    // height therefore alters what is declared but not the pixel data.
    change(desc);
    return asText(buildBmp(desc));
}

std::string cut(const BmpDesc& desc, std::size_t keep) {
    // The count runs from the start of the file; a count beyond the end would keep the whole file.
    return asText(buildBmp(desc)).substr(0, keep);
}

// The cuts count from a 14-byte file header and a 40-byte info header. CutInPixels keeps 47 of the
// 48 pixel bytes, so it lacks just one; CutInPalette keeps 30 of the 64 bytes that 16 four-byte
// entries take, ending inside the eighth.
const TextureCase TEXTURE_CASES[] = {
    {"Empty", [] { return std::string(); }, false},
    {"OnlyTheMagic", [] { return std::string("BM"); }, false},
    {"CutInFileHeader", [] { return cut(trueColour(4, 4), 10); }, false},
    {"CutInInfoHeader", [] { return cut(trueColour(4, 4), 30); }, false},
    {"CutInPalette", [] { return cut(paletted(4, 2, 16), 14 + 40 + 30); }, false},
    {"CutInPixels", [] { return cut(trueColour(4, 4), 14 + 40 + 47); }, false},
    {"WidthZero", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.width = 0; }); }, false},
    {"HeightZero", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.height = 0; }); }, false},
    {"WidthNegative", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.width = -4; }); },
     false},
    {"HeightNegativeIsTopDown",
     [] {
         BmpDesc desc = trueColour(4, 4);
         desc.pixels = packRows(
             4, 4, 24, [](int x, int) { return std::uint32_t(x); }, true);
         // In BMP a negative height says that the top row is stored first. Only the header field
         // takes the sign; packRows was given the plain 4.
         desc.height = -4;
         return asText(buildBmp(desc));
     },
     true},
    {"Width2Pow31", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.width = INT_MIN; }); },
     false},
    {"Height2Pow31", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.height = INT_MIN; }); },
     false},
    {"Width100000", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.width = 100000; }); },
     false},
    {"Height100000", [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.height = 100000; }); },
     false},
    {"PixelOffsetPastTheEnd",
     [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.pixelOffset = 5000; }); }, false},
    {"UnknownCompression",
     [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.compression = 7; }); }, false},
    {"JpegCompression",
     [] { return with(trueColour(4, 4), [](BmpDesc& s) { s.compression = 4; }); }, false},
    {"PaletteIndexPastThePalette", [] { return asText(buildBmp(paletted(8, 2, 5))); }, false},
    {"PaletteIndexInsideThePalette", [] { return asText(buildBmp(paletted(8, 2, 8))); }, true},
    {"BitFields16",
     [] {
         BmpDesc desc;
         desc.width = 3;
         desc.height = 2;
         desc.bits = 16;
         desc.compression = 3;
         // Five bits of red, six of green and five of blue, from the top down. Compression 3 is
         // what makes the masks count.
         desc.masks = {0xF800, 0x07E0, 0x001F};
         // Each column fills exactly one mask, giving red, green and blue in both rows;
         // BitFieldColoursComeOutAsRgb depends on this.
         desc.pixels = packRows(3, 2, 16, [](int x, int) {
             return std::uint32_t(x == 0 ? 0xF800 : x == 1 ? 0x07E0 : 0x001F);
         });
         return asText(buildBmp(desc));
     },
     true},
    {"OddSides", [] { return asText(buildBmp(trueColour(5, 3))); }, true},
};

class BadTextureFile : public testing::TestWithParam<TextureCase> {
  protected:
    // Static because the suite's set-up runs once, before any fixture object exists.
    static OffscreenContext gl;
    static bool haveGl;
    static void SetUpTestSuite() {
        std::string error;
        haveGl = openOffscreenContext(gl, 32, 32, error);
        if (!haveGl)
            std::fprintf(stderr, "no offscreen GL (%s): uploads are not tried\n", error.c_str());
    }
    static void TearDownTestSuite() {
        if (haveGl) closeOffscreenContext(gl);
    }
};
OffscreenContext BadTextureFile::gl;
bool BadTextureFile::haveGl = false;

TEST_P(BadTextureFile, GivesATextureOrNone) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("data"));
    writeBytes(dir.file("data/t.bmp"), GetParam().file());

    Bitmap bitmap;
    const bool decoded = loadBitmap(dir.file("data/t.bmp").c_str(), bitmap);
    // Stops here on a mismatch, as the checks below take the decoded flag for the expected one.
    ASSERT_EQ(decoded, GetParam().decodes);
    if (decoded)
        EXPECT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(bitmap.width) * bitmap.height * 3);
    else
        EXPECT_TRUE(bitmap.pixels.empty());
    if (!haveGl) return;

    // The viewer's path: a name under "data/" of the working folder.
    const auto home = std::filesystem::current_path();
    // loadTexture takes a name relative to the working folder, so the folder is switched for this
    // one call and restored before any check.
    std::filesystem::current_path(dir.path);
    const std::uint32_t texture = loadTexture("t.bmp");
    std::filesystem::current_path(home);
    EXPECT_EQ(texture != 0, decoded);
    if (texture != 0) {
        GLint width = 0, height = 0;
        // Asks about the bound texture, so it relies on loadTexture leaving its texture bound.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // OpenGL 1.1 wants powers of two.
        EXPECT_GT(width, 0);
        // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4.
        EXPECT_EQ(width & (width - 1), 0);
        EXPECT_EQ(height & (height - 1), 0);
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

INSTANTIATE_TEST_SUITE_P(TextureFile, BadTextureFile, testing::ValuesIn(TEXTURE_CASES),
                         [](const testing::TestParamInfo<TextureCase>& row) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, so a new row's name must be too.
                             return std::string(row.param.name);
                         });

TEST(TextureFileInput, BitFieldColoursComeOutAsRgb) {
    ScratchDir dir;
    const auto found =
        std::find_if(std::begin(TEXTURE_CASES), std::end(TEXTURE_CASES),
                     [](const TextureCase& c) { return c.name == std::string("BitFields16"); });
    // Guards the dereference below in case the row is renamed.
    ASSERT_NE(found, std::end(TEXTURE_CASES));
    writeBytes(dir.file("b.bmp"), found->file());
    Bitmap bitmap;
    ASSERT_TRUE(loadBitmap(dir.file("b.bmp").c_str(), bitmap));
    ASSERT_EQ(bitmap.width, 3);
    const std::vector<unsigned char> bottomRow(bitmap.pixels.begin(), bitmap.pixels.begin() + 9);
    // Full fields must widen to 255: merely shifting would turn 31 into 248 and 63 into 252. Both
    // rows are alike, so the row order does not matter here.
    EXPECT_EQ(bottomRow, (std::vector<unsigned char>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(TextureFileInput, MissingFileOrFolderGivesNoImage) {
    ScratchDir dir;
    Bitmap bitmap;
    EXPECT_FALSE(loadBitmap(dir.file("absent.bmp").c_str(), bitmap));
    // On Linux a folder can be opened for reading and fails only at the read, so checking the open
    // is not enough.
    EXPECT_FALSE(loadBitmap(dir.path.c_str(), bitmap));
    EXPECT_FALSE(loadBitmap(nullptr, bitmap));
}

} // namespace
