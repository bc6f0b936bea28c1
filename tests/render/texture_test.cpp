// Texture upload and the materials' textures, on a real GL context.

#include "render/model.h"
#include "render/texture.h"
#include "tests/render/bmp_builder.h"
#include "tests/render/gl_support.h"
#include "tests/render/ms3d_builder.h"

#include <GL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Makes small pictures, uploads them, and reads the texels and sizes back from GL to compare with
// the source. The plain tests hand a Bitmap straight to makeTexture and rely on it leaving the new
// texture bound, because boundTexels reads whatever is bound. The folder tests write BMP files
// under data/ of a temporary working folder and go through loadTexture, sharedTexture or a model's
// reloadTextures. GL state and the process's working folder are shared by all this code, so what a
// helper or fixture changes there it puts back.
Bitmap solid(int width, int height, const std::function<Rgb(int, int)>& colour) {
    Bitmap b;
    b.width = width;
    b.height = height;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // Bytes are appended row by row without padding, so pixel (x, row) starts at (row *
            // width + x) * 3. In a picture 2 wide, pixel (1, 3) starts at byte 21.
            const Rgb c = colour(x, row);
            b.pixels.insert(b.pixels.end(), c.begin(), c.end());
        }
    }
    return b;
}

// Level 0 of the bound texture as packed RGB rows.
std::vector<unsigned char> boundTexels(GLint& width, GLint& height) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // The size must be asked first, since the buffer is made from it. The cast comes first so that
    // the whole product is computed as size_t.
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 3);
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    // With alignment 1 the rows follow each other directly, as the buffer expects. With 4, the
    // 6-byte rows of a 2 x 4 texture would be spaced 8 apart and GL would write 30 bytes into a
    // vector of 24.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    return texels;
}

class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_GL(); }
};

TEST_F(TextureTest, RowsThatAreNotMultiplesOfFourBytesArriveIntact) {
    // 2 pixels = 6 bytes a row: read with the default alignment of 4, row 1 would start at 8.
    const Bitmap b = solid(2, 4, [](int x, int row) {
        // Red tells the row (10, 60, 110, 160), green the column (0 or 200) and blue the row
        // again, falling from 255 to 135. A shifted row or swapped channels therefore changes the
        // comparison.
        return Rgb{static_cast<unsigned char>(50 * row + 10), static_cast<unsigned char>(x * 200),
                   static_cast<unsigned char>(255 - 40 * row)};
    });
    // Neither 8 nor 2 is GL's default of 4 or the tight 1, so the checks below notice if
    // makeTexture leaves its own alignment behind or resets to the default instead of restoring.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    const GLuint id = makeTexture(b);
    ASSERT_NE(id, 0u);
    GLint unpack = 0, pack = 0, bound = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unpack, 8);
    EXPECT_EQ(pack, 2);
    EXPECT_EQ(static_cast<GLuint>(bound), id);
    GLint w = 0, h = 0;
    EXPECT_EQ(boundTexels(w, h), b.pixels);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);
    GLint minFilter = 0, magFilter = 0;
    // GL's initial minifying filter uses mipmaps, and a texture with level 0 alone is incomplete
    // under it and is not sampled, so the filter has to be set explicitly.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(TextureTest, SidesThatAreNotPowersOfTwoAreScaledToOne) {
    struct Case {
        // The wanted side is the nearest power of two, with ties going up: 5 becomes 4 and 640
        // becomes 512, while 3 (between 2 and 4) becomes 4 and 6 becomes 8.
        int width, height, wantWidth, wantHeight;
    };
    for (const Case& c :
         {Case{3, 5, 4, 4}, Case{100, 6, 128, 8}, Case{1, 1, 1, 1}, Case{640, 200, 512, 256}}) {
        // Left half red, right half blue, so the scaled picture can be checked in place.
        const Bitmap b = solid(c.width, c.height, [&](int x, int) {
            // With an odd width the middle column is red: for width 3, columns 0 and 1 are red and
            // column 2 is blue.
            return 2 * x < c.width ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
        });
        const GLuint id = makeTexture(b);
        ASSERT_NE(id, 0u);
        GLint w = 0, h = 0;
        const std::vector<unsigned char> texels = boundTexels(w, h);
        EXPECT_EQ(w, c.wantWidth) << c.width;
        EXPECT_EQ(h, c.wantHeight) << c.height;
        // The first and last texel of the middle row keep their colour (the filter blends a
        // little across the edge between the halves).
        const std::size_t mid = static_cast<std::size_t>(h / 2) * w * 3;
        // For the 4 x 4 result mid is 2 * 4 * 3 = 24, the red byte of row 2's first texel; mid + 2
        // is its blue byte. The limits leave 65 steps for blending.
        EXPECT_GT(texels[mid], 190) << c.width;
        EXPECT_LT(texels[mid + 2], 65) << c.width;
        // A picture one pixel wide is wholly red and has no blue end to look at.
        if (c.width > 1) {
            const std::size_t last = mid + static_cast<std::size_t>(w - 1) * 3;
            EXPECT_GT(texels[last + 2], 190) << c.width;
            EXPECT_LT(texels[last], 65) << c.width;
        }
    }
}

TEST_F(TextureTest, NoPixelsNoTexture) {
    Bitmap empty;
    EXPECT_EQ(makeTexture(empty), 0u);
    Bitmap lying;
    lying.width = 4;
    lying.height = 4;
    // A 4 x 4 picture needs 48 bytes; uploading from these 12 would read 36 bytes past the end.
    lying.pixels.resize(12);
    EXPECT_EQ(makeTexture(lying), 0u);
}

// Runs in a fresh folder holding data/, as the viewer's working folder does.
class TextureFolderTest : public TextureTest {
  protected:
    // Both stay empty until SetUp reaches them, which is how TearDown knows what there is to undo.
    std::filesystem::path saved, dir;
    void SetUp() override {
        TextureTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is asked for
        // here before the working folder is touched.
        if (HasFatalFailure()) return;
        saved = std::filesystem::current_path();
        // The process id and the test name keep test processes running side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("texture_test_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir / "data");
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has returned early. The old working folder is restored
        // first, so that the process is not standing in the folder being removed.
        if (!saved.empty()) std::filesystem::current_path(saved);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void writeData(const std::string& name, const std::vector<unsigned char>& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when this returns.
        std::ofstream(dir / "data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

BmpDesc greenPicture() {
    BmpDesc desc;
    desc.width = 4;
    desc.height = 4;
    // Sixteen pixels decode to 48 bytes, the figure the budget and sharing tests count with.
    desc.pixels = packRows(4, 4, 24, [](int, int) { return 0x00FF00u; });
    return desc;
}

// Materials in use: one group per material.
Ms3dDesc materialsNaming(const std::vector<std::string>& names) {
    Ms3dDesc desc;
    for (const std::string& name : names) {
        Ms3dMaterialDesc m;
        m.texture = name;
        desc.materials.push_back(m);
        Ms3dGroupDesc group;
        // Read before the push, the group count is this group's own index, so group i uses
        // material i. The signed byte holds indices up to 127.
        group.material = static_cast<std::int8_t>(desc.groups.size());
        desc.groups.push_back(group);
    }
    return desc;
}

TEST_F(TextureFolderTest, MaterialsNamingOneFileShareItsTexture) {
    writeData("green.bmp", buildBmp(greenPicture()));
    BmpDesc broken = greenPicture();
    // This file exists but cannot be decoded, a different road to "no texture" than missing.bmp.
    broken.compression = 7;
    writeData("broken.bmp", buildBmp(broken));
    Ms3dModel model;
    const auto bytes =
        buildMs3d(materialsNaming({"green.bmp", "green.bmp", "", "missing.bmp", "broken.bmp"}));
    ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
    model.materials[2].texture = 99; // overwritten, not kept
    model.reloadTextures();
    const Material* m = model.materials;
    EXPECT_NE(m[0].texture, 0u);
    EXPECT_EQ(m[0].texture, m[1].texture);
    EXPECT_EQ(m[2].texture, 0u);
    EXPECT_EQ(m[3].texture, 0u);
    EXPECT_EQ(m[4].texture, 0u);
    // The material's texture is bound explicitly, as boundTexels reads only the bound one.
    glBindTexture(GL_TEXTURE_2D, m[1].texture);
    GLint w = 0, h = 0;
    const std::vector<unsigned char> texels = boundTexels(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(texels[1], 255);
    EXPECT_EQ(texels[0], 0);
}

TEST_F(TextureFolderTest, OneTexturePerFileAcrossModelsAndNoneForUnusedMaterials) {
    writeData("green.bmp", buildBmp(greenPicture()));
    writeData("other.bmp", buildBmp(greenPicture()));
    Ms3dModel first, second;
    Ms3dDesc desc = materialsNaming({"green.bmp", "other.bmp"});
    Ms3dMaterialDesc unused;
    // The same file does load for material 1, so a 0 here can only come from the material being
    // unused.
    unused.texture = "other.bmp";
    desc.materials.push_back(unused); // no group names it
    const auto bytes = buildMs3d(desc);
    ASSERT_TRUE(first.loadFromMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(second.loadFromMemory(bytes.data(), bytes.size()));
    TextureSet textures;
    first.reloadTextures(textures);
    second.reloadTextures(textures);
    EXPECT_NE(first.materials[0].texture, 0u);
    // The two files hold the same picture; sharing goes by name, not by content.
    EXPECT_NE(first.materials[0].texture, first.materials[1].texture);
    EXPECT_EQ(second.materials[0].texture, first.materials[0].texture);
    EXPECT_EQ(second.materials[1].texture, first.materials[1].texture);
    EXPECT_EQ(first.materials[2].texture, 0u);
    EXPECT_EQ(textures.byName.size(), 2u);
    EXPECT_EQ(textures.decodedBytes, 2u * 4 * 4 * 3); // each file decoded once
}

TEST_F(TextureFolderTest, TexturesPastTheBudgetAreRefused) {
    writeData("a.bmp", buildBmp(greenPicture())); // 48 bytes of pixels each
    writeData("b.bmp", buildBmp(greenPicture()));
    writeData("c.bmp", buildBmp(greenPicture()));
    TextureSet textures;
    // Two pictures take 96 bytes and a third would make 144. The refused one must not be added to
    // decodedBytes.
    textures.budgetBytes = 100; // room for two
    EXPECT_NE(sharedTexture(textures, "a.bmp"), 0u);
    EXPECT_NE(sharedTexture(textures, "b.bmp"), 0u);
    EXPECT_EQ(sharedTexture(textures, "c.bmp"), 0u);
    EXPECT_EQ(textures.decodedBytes, 96u);
    EXPECT_NE(sharedTexture(textures, "a.bmp"), 0u); // made before: still shared
}

TEST_F(TextureFolderTest, LoadTextureLooksUnderData) {
    writeData("g.bmp", buildBmp(greenPicture()));
    EXPECT_NE(loadTexture("g.bmp"), 0u);
    EXPECT_EQ(loadTexture("missing.bmp"), 0u);
    EXPECT_EQ(loadTexture(nullptr), 0u);
    // A name is looked up under data/ only.
    std::filesystem::copy_file(dir / "data" / "g.bmp", dir / "top.bmp");
    EXPECT_EQ(loadTexture("top.bmp"), 0u);
}

} // namespace
