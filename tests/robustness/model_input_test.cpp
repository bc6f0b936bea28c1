// Model files as the viewer meets them: read from disk, then drawn. A broken file is refused
// and leaves the model as it was; a file that loads is drawn in all three styles, whatever
// numbers it holds.
#include "support.h"

#include "render/model.h"
#include "render/offscreen.h"
#include "tests/render/ms3d_builder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// Derives model files from one small sound model, quad(), and checks that each is refused or
// loaded as its row in MODEL_CASES says. Files are spoiled in three ways: cut short, given a false
// count in the finished bytes, or built from a changed description. The parameterized test first
// loads the sound model and then the case into the same object, so that a refusal has an earlier
// state to preserve. Cases that load are also drawn, provided the suite's offscreen GL context
// could be opened.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Two triangles over four vertices, two groups, one material.
Ms3dDesc quad() {
    Ms3dDesc desc;
    desc.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    Ms3dTriangleDesc a, b;
    // Only b names its corners; a keeps those a new Ms3dTriangleDesc comes with.
    b.vertices[0] = 0, b.vertices[1] = 2, b.vertices[2] = 3;
    desc.triangles = {a, b};
    // Group 0 holds triangle 0 with material 0. Group 1 holds triangle 1 with -1, which in this
    // format means no material.
    desc.groups = {{{0}, 0}, {{1}, -1}};
    Ms3dMaterialDesc m;
    m.texture = "missing.bmp";
    desc.materials = {m};
    return desc;
}

std::string asText(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void putU16(std::string& bytes, std::size_t at, std::uint16_t v) {
    // Low byte first, as the format stores its words. The bytes are overwritten in place, so the
    // file keeps its length.
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

struct ModelCase {
    const char* name;
    // Called when the test runs, so the table holds recipes rather than finished files.
    std::function<std::string()> file;
    bool loads;
};
// Names the case in test listings (the default prints its bytes).
void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << c.name;
}

std::string cutQuad(std::size_t Ms3dLayout::*block, long delta) {
    Ms3dLayout layout;
    const std::string whole = asText(buildMs3d(quad(), &layout));
    // The sum is made in signed long because delta may be negative. With -1 at triangleBlock the
    // file loses the last byte of the block before it, the vertices; with 0 at materialBlock it
    // ends just where the material count should stand.
    return whole.substr(0, static_cast<std::size_t>(static_cast<long>(layout.*block) + delta));
}

std::string quadWithCount(std::size_t Ms3dLayout::*block, std::size_t extra, std::uint16_t count) {
    Ms3dLayout layout;
    std::string bytes = asText(buildMs3d(quad(), &layout));
    // The offset extra counts from the start of the block, where 0 is the block's own count.
    // Nothing is added to the file, so a count of 0xFFFF promises far more than it holds.
    putU16(bytes, layout.*block + extra, count);
    return bytes;
}

std::string changed(const std::function<void(Ms3dDesc&)>& change) {
    Ms3dDesc desc = quad();
    // Changed before building, so the file's structure stays consistent and only the chosen values
    // are odd.
    change(desc);
    return asText(buildMs3d(desc));
}

// The header is 10 identifier bytes and a 4-byte version, so 13 bytes lack one; the length is
// passed because the literal contains zeros. A group's triangle count lies at 2 + 1 + 32: after
// the block's count, a flags byte and the 32-byte name. quad() has 4 vertices, 2 triangles and 1
// material, so the indices 4, 2 and 1 are the first ones out of range. A negative material index
// such as -2 is accepted.
const ModelCase MODEL_CASES[] = {
    {"Empty", [] { return std::string(); }, false},
    {"IdentifierOnly", [] { return std::string("MS3D000000"); }, false},
    {"HeaderLessOneByte", [] { return std::string("MS3D000000\x04\0\0", 13); }, false},
    {"CutInVertexBlock", [] { return cutQuad(&Ms3dLayout::triangleBlock, -1); }, false},
    {"CutInTriangleBlock", [] { return cutQuad(&Ms3dLayout::groupBlock, -1); }, false},
    {"CutInGroupBlock", [] { return cutQuad(&Ms3dLayout::materialBlock, -1); }, false},
    {"CutInMaterialBlock", [] { return cutQuad(&Ms3dLayout::end, -1); }, false},
    {"CutBeforeMaterialCount", [] { return cutQuad(&Ms3dLayout::materialBlock, 0); }, false},
    {"VertexCountPastTheFile", [] { return quadWithCount(&Ms3dLayout::vertexBlock, 0, 0xFFFF); },
     false},
    {"TriangleCountPastTheFile",
     [] { return quadWithCount(&Ms3dLayout::triangleBlock, 0, 0xFFFF); }, false},
    {"GroupCountPastTheFile", [] { return quadWithCount(&Ms3dLayout::groupBlock, 0, 0xFFFF); },
     false},
    {"GroupTrianglesPastTheFile",
     [] { return quadWithCount(&Ms3dLayout::groupBlock, 2 + 1 + 32, 0xFFFF); }, false},
    {"MaterialCountPastTheFile",
     [] { return quadWithCount(&Ms3dLayout::materialBlock, 0, 0xFFFF); }, false},
    {"VertexIndexEqualToCount",
     [] { return changed([](Ms3dDesc& s) { s.triangles[0].vertices[1] = 4; }); }, false},
    {"VertexIndexFFFF",
     [] { return changed([](Ms3dDesc& s) { s.triangles[1].vertices[2] = 0xFFFF; }); }, false},
    {"TriangleIndexEqualToCount",
     [] { return changed([](Ms3dDesc& s) { s.groups[1].triangles[0] = 2; }); }, false},
    {"TriangleIndexFFFF",
     [] { return changed([](Ms3dDesc& s) { s.groups[0].triangles[0] = 0xFFFF; }); }, false},
    {"MaterialIndexEqualToCount",
     [] { return changed([](Ms3dDesc& s) { s.groups[0].material = 1; }); }, false},
    {"MaterialIndex7F", [] { return changed([](Ms3dDesc& s) { s.groups[0].material = 0x7F; }); },
     false},
    {"MaterialIndexMinusTwo",
     [] { return changed([](Ms3dDesc& s) { s.groups[0].material = -2; }); }, true},
    {"NamesWithoutNul",
     [] {
         return changed([](Ms3dDesc& s) {
             // Both strings fill their fields to the last byte, leaving no room for a terminating
             // zero.
             s.materials[0].texture = std::string(128, 'T');
             s.materials[0].name = std::string(32, 'M');
         });
     },
     true},
    {"NaNAndInfiniteFloats",
     [] {
         return changed([](Ms3dDesc& s) {
             // Vertices 0 and 2 are corners of the second triangle, so the odd positions do reach
             // the drawing calls.
             s.vertices[0] = {NaN, INF, -INF};
             s.vertices[2].y = NaN;
             s.triangles[0].normals[0][0] = NaN;
             s.triangles[0].normals[1][1] = INF;
             s.triangles[0].s[0] = NaN;
             s.triangles[1].t[2] = -INF;
             s.materials[0].diffuse[0] = NaN;
             s.materials[0].ambient[3] = INF;
             s.materials[0].shininess = NaN;
         });
     },
     true},
};

class BadModelFile : public testing::TestWithParam<ModelCase> {
  protected:
    // One context serves all cases; static members are the only ones the suite's set-up can reach.
    static OffscreenContext gl;
    static bool haveGl;
    static void SetUpTestSuite() {
        std::string error;
        haveGl = openOffscreenContext(gl, 64, 64, error);
        if (!haveGl)
            std::fprintf(stderr, "no offscreen GL (%s): drawing is not tried\n", error.c_str());
    }
    static void TearDownTestSuite() {
        if (haveGl) closeOffscreenContext(gl);
    }
};
OffscreenContext BadModelFile::gl;
bool BadModelFile::haveGl = false;

TEST_P(BadModelFile, IsRefusedOrDrawnWithoutHarm) {
    ScratchDir dir;
    writeBytes(dir.file("bad.ms3d"), GetParam().file());
    writeBytes(dir.file("good.ms3d"), asText(buildMs3d(quad())));

    Ms3dModel model;
    // Must succeed before the case is tried, since the counts checked after a refusal are this
    // model's.
    ASSERT_TRUE(model.load(dir.file("good.ms3d").c_str()));
    const bool loaded = model.load(dir.file("bad.ms3d").c_str());
    EXPECT_EQ(loaded, GetParam().loads);
    if (!loaded) {
        // The model the viewer had stays whole.
        EXPECT_EQ(model.vertexCount, 4);
        EXPECT_EQ(model.triangleCount, 2);
        EXPECT_EQ(model.meshCount, 2);
        EXPECT_EQ(model.materialCount, 1);
        return;
    }
    // Loading has been checked by now; only the drawing needs GL.
    if (!haveGl) return;
    setSceneProjection(gl.width, gl.height);
    // The model is built around the origin, so it is moved 30 units down the negative z axis, the
    // way GL looks.
    glTranslatef(0, 0, -30);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Switched on before drawing so that the check after the three styles can tell whether one of
    // them left it off.
    glEnable(GL_TEXTURE_2D);
    model.reloadTextures(); // no such texture files: the meshes are drawn untextured
    for (int i = 0; i < model.materialCount; ++i) EXPECT_EQ(model.materials[i].texture, 0u);
    model.draw();
    model.drawShadowOpaque();
    model.drawShadowBlended();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // For a 64 x 64 frame this is 12,288 bytes. The colours are not compared, as no particular
    // picture can be expected from NaN positions.
    EXPECT_EQ(readFrame(gl).size(), static_cast<std::size_t>(gl.width) * gl.height * 3);
}

INSTANTIATE_TEST_SUITE_P(ModelFile, BadModelFile, testing::ValuesIn(MODEL_CASES),
                         [](const testing::TestParamInfo<ModelCase>& row) {
                             // These become part of the test names, so they must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(row.param.name);
                         });

TEST(ModelFileInput, NameWithoutNulIsKeptToItsField) {
    ScratchDir dir;
    const auto named =
        std::find_if(std::begin(MODEL_CASES), std::end(MODEL_CASES),
                     [](const ModelCase& c) { return c.name == std::string("NamesWithoutNul"); });
    // Guards the dereference below in case the row is renamed.
    ASSERT_NE(named, std::end(MODEL_CASES));
    writeBytes(dir.file("names.ms3d"), named->file());
    Ms3dModel model;
    ASSERT_TRUE(model.load(dir.file("names.ms3d").c_str()));
    // The comparison reads up to a terminating zero, so the loader has to supply one after the 128
    // characters; otherwise the name would run on into whatever follows.
    EXPECT_EQ(std::string(model.materials[0].textureFile), std::string(128, 'T'));
}

TEST(ModelFileInput, MissingFileOrFolderIsRefused) {
    ScratchDir dir;
    Ms3dModel model;
    EXPECT_FALSE(model.load(dir.file("absent.ms3d").c_str()));
    EXPECT_FALSE(model.load(dir.path.c_str())); // a folder where the file should be
    // The model was never loaded, so two refusals must leave it empty.
    EXPECT_EQ(model.vertexCount, 0);
}

} // namespace
