// The MilkShape 3D reader: what it keeps, what it rejects, and that a rejection changes nothing.

#include "render/model.h"
#include "tests/render/ms3d_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Two triangles over four vertices, two groups (one without material), two materials.
Ms3dDesc sampleDesc() {
    Ms3dDesc desc;
    desc.vertices = {{0, 0, 0, 3}, {1, 0, 0, -1}, {1, 1, 0, 0}, {0, 1, 0.5f, 7}};
    Ms3dTriangleDesc a;
    a.vertices[0] = 0, a.vertices[1] = 1, a.vertices[2] = 2;
    a.normals[1][0] = 0.25f;
    a.s[0] = 0.125f, a.s[1] = 0.5f, a.s[2] = 1;
    a.t[0] = 0, a.t[1] = 0.25f, a.t[2] = 1;
    Ms3dTriangleDesc b;
    b.vertices[0] = 0, b.vertices[1] = 2, b.vertices[2] = 3;
    desc.triangles = {a, b};
    // The first group lists its triangles as 1, 0 so that a reader which sorted or renumbered them
    // would be noticed. Triangle 0 belongs to both groups, and -1 marks the group without a
    // material.
    desc.groups = {{{1, 0}, 1}, {{0}, -1}};
    Ms3dMaterialDesc m0;
    m0.texture = "wood.bmp";
    Ms3dMaterialDesc m1;
    m1.diffuse[0] = 0.5f;
    m1.emissive[2] = 0.75f;
    m1.shininess = 12;
    m1.texture = "";
    desc.materials = {m0, m1};
    return desc;
}

// Everything a model holds, in a form two models can be compared by.
std::string dump(const Model& m) {
    // Each count is written before its elements, so models of different sizes give different
    // strings. Floats print with the stream's default six significant digits, which is enough for
    // the short fractions in the sample.
    std::ostringstream out;
    out << "v" << m.vertexCount;
    for (int i = 0; i < m.vertexCount; ++i) {
        const Vertex& v = m.vertices[i];
        // The cast prints the bone as a number, even if the field has a character type.
        out << " " << int(v.boneId) << ":" << v.location[0] << "," << v.location[1] << ","
            << v.location[2];
    }
    out << " t" << m.triangleCount;
    for (int i = 0; i < m.triangleCount; ++i) {
        const Triangle& t = m.triangles[i];
        for (int k = 0; k < 3; ++k) {
            out << " " << t.vertexIndices[k] << "/" << t.s[k] << "/" << t.t[k] << "/"
                << t.normals[k][0] << "," << t.normals[k][1] << "," << t.normals[k][2];
        }
    }
    out << " g" << m.meshCount;
    for (int i = 0; i < m.meshCount; ++i) {
        const Mesh& g = m.meshes[i];
        out << " [" << g.materialIndex << ":";
        // The triangle indices keep their stored order, so two models with the same triangles in
        // another order compare as different.
        for (int k = 0; k < g.triangleCount; ++k) out << g.triangleIndices[k] << ",";
        out << "]";
    }
    out << " m" << m.materialCount;
    for (int i = 0; i < m.materialCount; ++i) {
        const Material& mat = m.materials[i];
        out << " {";
        for (const float* c : {mat.ambient, mat.diffuse, mat.specular, mat.emissive}) {
            for (int k = 0; k < 4; ++k) out << c[k] << ",";
        }
        out << mat.shininess << "," << mat.texture << ",'" << mat.textureFile << "'}";
    }
    return out.str();
}

// Callers often pass a temporary vector that is gone by the time they look at the model, so
// whatever the tests read afterwards has to live in the model itself.
bool loadBytes(Ms3dModel& model, const std::vector<unsigned char>& bytes) {
    return model.loadFromMemory(bytes.data(), bytes.size());
}

// Overwrites two bytes in place, low byte first: 3 becomes 03 00. The size stays the same and
// nothing checks the range, so at + 1 must lie inside the vector.
void putU16(std::vector<unsigned char>& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<unsigned char>(v);
    bytes[at + 1] = static_cast<unsigned char>(v >> 8);
}

TEST(Ms3dLoad, KeepsEveryFieldAndFlipsT) {
    Ms3dModel model;
    ASSERT_TRUE(loadBytes(model, buildMs3d(sampleDesc())));
    ASSERT_EQ(model.vertexCount, 4);
    EXPECT_EQ(model.vertices[0].boneId, 3);
    EXPECT_EQ(model.vertices[1].boneId, -1);
    EXPECT_FLOAT_EQ(model.vertices[3].location[2], 0.5f);
    ASSERT_EQ(model.triangleCount, 2);
    const Triangle& a = model.triangles[0];
    EXPECT_EQ(a.vertexIndices[2], 2);
    EXPECT_FLOAT_EQ(a.normals[1][0], 0.25f);
    EXPECT_FLOAT_EQ(a.s[0], 0.125f); // s as in the file
    EXPECT_FLOAT_EQ(a.s[2], 1.0f);
    EXPECT_FLOAT_EQ(a.t[0], 1.0f);  // file 0
    EXPECT_FLOAT_EQ(a.t[1], 0.75f); // file 0.25
    EXPECT_FLOAT_EQ(a.t[2], 0.0f);  // file 1
    ASSERT_EQ(model.meshCount, 2);
    EXPECT_EQ(model.meshes[0].materialIndex, 1);
    ASSERT_EQ(model.meshes[0].triangleCount, 2);
    // File order is kept: the group was described as {1, 0}.
    EXPECT_EQ(model.meshes[0].triangleIndices[0], 1);
    EXPECT_EQ(model.meshes[0].triangleIndices[1], 0);
    EXPECT_EQ(model.meshes[1].materialIndex, -1); // the file's -1 stays -1
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_STREQ(model.materials[0].textureFile, "wood.bmp");
    EXPECT_STREQ(model.materials[1].textureFile, "");
    EXPECT_EQ(model.materials[1].texture, 0u);
    EXPECT_FLOAT_EQ(model.materials[1].diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(model.materials[1].emissive[2], 0.75f);
    EXPECT_FLOAT_EQ(model.materials[1].shininess, 12.0f);
}

TEST(Ms3dLoad, AcceptsOnlyVersionsThreeAndFour) {
    std::string loaded[2];
    // Besides the neighbours 2 and 5, the list has zero, a negative number and the largest 32-bit
    // value, to catch a check that tests only one side of the range.
    for (std::int32_t version : {2, 5, 0, -1, 3, 4, 0x7FFFFFFF}) {
        Ms3dDesc desc = sampleDesc();
        desc.version = version;
        Ms3dModel model;
        const bool ok = loadBytes(model, buildMs3d(desc));
        EXPECT_EQ(ok, version == 3 || version == 4) << "version " << version;
        if (ok) {
            // Version 3 goes to slot 0 and version 4 to slot 1. Only accepted versions get here,
            // so the index stays within the array as long as the expectation above holds.
            loaded[version - 3] = dump(model);
        } else {
            EXPECT_EQ(model.vertexCount, 0);
        }
    }
    // Two empty strings would be equal too, so this makes sure the comparison below has a real
    // model behind it.
    EXPECT_FALSE(loaded[0].empty());
    EXPECT_EQ(loaded[0], loaded[1]); // same blocks, same model
}

TEST(Ms3dLoad, RejectsAnotherIdentifier) {
    for (const char* id : {"MS3D000001", "ms3d000000", "MS3E000000", "          "}) {
        Ms3dDesc desc = sampleDesc();
        // Copies exactly ten characters and no terminating zero, so an identifier added to the
        // list must be at least ten characters long.
        std::memcpy(desc.identifier, id, 10);
        Ms3dModel model;
        EXPECT_FALSE(loadBytes(model, buildMs3d(desc))) << id;
    }
}

TEST(Ms3dLoad, ZeroGroupsLoad) {
    Ms3dDesc desc = sampleDesc();
    desc.groups.clear();
    Ms3dModel model;
    ASSERT_TRUE(loadBytes(model, buildMs3d(desc)));
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.triangleCount, 2);
    Ms3dDesc empty;
    // The same model is loaded again, this time from a description without content. The counts
    // must drop to 0 instead of keeping the four vertices and two materials of the load before.
    EXPECT_TRUE(loadBytes(model, buildMs3d(empty)));
    EXPECT_EQ(model.vertexCount, 0);
    EXPECT_EQ(model.materialCount, 0);
}

TEST(Ms3dLoad, BytesAfterTheMaterialsChangeNothing) {
    Ms3dModel plain, withTrailer;
    ASSERT_TRUE(loadBytes(plain, buildMs3d(sampleDesc())));
    Ms3dDesc desc = sampleDesc();
    // Frame rate, current time, frame count, a joint count of 0xFFFF and some junk.
    desc.trailer = {0, 0, 0xC8, 0x41, 0, 0, 0, 0, 30, 0, 0, 0, 0xFF, 0xFF, 'j', 'u', 'n', 'k'};
    // The joint count in the trailer promises 65535 joints that are not there. A reader that went
    // on past the materials would run out of bytes and fail here.
    ASSERT_TRUE(loadBytes(withTrailer, buildMs3d(desc)));
    EXPECT_EQ(dump(plain), dump(withTrailer));
}

TEST(Ms3dLoad, TextureNameFillingItsFieldIsKeptWhole) {
    Ms3dDesc desc = sampleDesc();
    desc.materials[0].texture = std::string(128, 'x');
    desc.materials[1].texture = "after.bmp";
    Ms3dModel model;
    ASSERT_TRUE(loadBytes(model, buildMs3d(desc)));
    // A name of 128 characters leaves no room for a terminating zero in the file. The model has to
    // add one of its own, or this string would run on into whatever follows it.
    EXPECT_EQ(std::string(model.materials[0].textureFile), std::string(128, 'x'));
    // The next material shows that reading went on at the right offset after the full field.
    EXPECT_STREQ(model.materials[1].textureFile, "after.bmp");
}

TEST(Ms3dLoad, EveryTruncationIsRejected) {
    Ms3dDesc desc = sampleDesc();
    Ms3dLayout layout;
    const std::vector<unsigned char> whole = buildMs3d(desc, &layout);
    // The file must end with its last material. With a trailer the longer cuts would still hold a
    // complete model and load, and the loop below would fail.
    ASSERT_EQ(whole.size(), layout.end);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // A new model for each cut, so that the zero counts below speak for this load alone.
        Ms3dModel model;
        const std::vector<unsigned char> part(whole.begin(), whole.begin() + cut);
        EXPECT_FALSE(loadBytes(model, part)) << "cut at " << cut << " of " << whole.size();
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_EQ(model.meshCount, 0);
    }
    Ms3dModel model;
    EXPECT_TRUE(loadBytes(model, whole));
    EXPECT_FALSE(model.loadFromMemory(nullptr, 0));
}

TEST(Ms3dLoad, CountsLargerThanTheFileAreRejected) {
    Ms3dLayout layout;
    const std::vector<unsigned char> whole = buildMs3d(sampleDesc(), &layout);
    // Skips the 2-byte group count, then the first group's flag byte and its 32-byte name, which
    // puts the group's own triangle count 35 bytes into the block.
    const std::size_t firstGroupCount = layout.groupBlock + 2 + 1 + 32;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint16_t count;
    };
    // Every block starts with its 16-bit count, so the block offsets serve as patch positions. The
    // sample has 4 vertices and 2 each of triangles, groups and materials, hence 5 and 3 for one
    // too many. An extra vertex, triangle or group takes its bytes from the data after it, while
    // an extra material meets the end of the file.
    const Case cases[] = {
        {"vertex count + 1", layout.vertexBlock, 5},
        {"vertex count 0xFFFF", layout.vertexBlock, 0xFFFF},
        {"triangle count + 1", layout.triangleBlock, 3},
        {"triangle count 0xFFFF", layout.triangleBlock, 0xFFFF},
        {"group count 0xFFFF", layout.groupBlock, 0xFFFF},
        {"group count + 1", layout.groupBlock, 3},
        {"group triangle count 0xFFFF", firstGroupCount, 0xFFFF},
        {"material count + 1", layout.materialBlock, 3},
        {"material count 0xFFFF", layout.materialBlock, 0xFFFF},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = whole;
        putU16(bytes, c.at, c.count);
        Ms3dModel model;
        EXPECT_FALSE(loadBytes(model, bytes)) << c.what;
    }
}

TEST(Ms3dLoad, IndicesOutsideTheirCountsAreRejected) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(Ms3dDesc&);
    };
    // Valid indices end one below the count: 3 for vertices, 1 for triangles and materials. The
    // first bad values are therefore 4, 2 and 2.
    const Case cases[] = {
        {"vertex index = count", [](Ms3dDesc& s) { s.triangles[1].vertices[2] = 4; }},
        {"vertex index 0xFFFF", [](Ms3dDesc& s) { s.triangles[0].vertices[0] = 0xFFFF; }},
        {"triangle index = count", [](Ms3dDesc& s) { s.groups[1].triangles[0] = 2; }},
        {"triangle index 0xFFFF", [](Ms3dDesc& s) { s.groups[0].triangles[1] = 0xFFFF; }},
        {"material index = count", [](Ms3dDesc& s) { s.groups[0].material = 2; }},
        {"material index 127", [](Ms3dDesc& s) { s.groups[1].material = 127; }},
        {"material with no materials", [](Ms3dDesc& s) { s.materials.clear(); }},
        {"vertex index with no vertices",
         [](Ms3dDesc& s) {
             // The rest is cut down to one triangle and one group without material, so that vertex
             // index 0 against a count of 0 is the only thing wrong.
             s.vertices.clear();
             s.triangles.resize(1);
             s.triangles[0].vertices[0] = s.triangles[0].vertices[1] = s.triangles[0].vertices[2] =
                 0;
             s.groups = {{{0}, -1}};
         }},
    };
    for (const Case& c : cases) {
        Ms3dDesc desc = sampleDesc();
        c.change(desc);
        Ms3dModel model;
        EXPECT_FALSE(loadBytes(model, buildMs3d(desc))) << c.what;
    }
    // The limits themselves are fine: the last of each, and any negative material index.
    Ms3dDesc desc = sampleDesc();
    desc.triangles[1].vertices[2] = 3;
    desc.groups[0].triangles = {1};
    desc.groups[0].material = 1;
    // Negative values mean no material whatever their size, and the reader keeps them as they are
    // instead of turning them into -1.
    desc.groups[1].material = -128;
    Ms3dModel model;
    ASSERT_TRUE(loadBytes(model, buildMs3d(desc)));
    EXPECT_EQ(model.meshes[1].materialIndex, -128);
}

TEST(Ms3dLoad, FailedLoadKeepsEarlierContent) {
    Ms3dModel model;
    ASSERT_TRUE(loadBytes(model, buildMs3d(sampleDesc())));
    const std::string before = dump(model);
    Ms3dDesc bad = sampleDesc();
    // By then the vertices, triangles and groups have been read, so a reader that filled the model
    // as it went would already have overwritten the earlier content.
    bad.groups[0].material = 5; // found only once the material block is read
    EXPECT_FALSE(loadBytes(model, buildMs3d(bad)));
    EXPECT_EQ(dump(model), before);
    bad = sampleDesc();
    // The opposite case: the version stands in the header, so this file is refused before any
    // block.
    bad.version = 5;
    EXPECT_FALSE(loadBytes(model, buildMs3d(bad)));
    EXPECT_EQ(dump(model), before);
    // A later good load replaces the content whole.
    Ms3dDesc other = sampleDesc();
    // Vertex 3 is used only by the second triangle, so both go together. The groups are replaced
    // because the first one still names triangle 1.
    other.vertices.pop_back();
    other.triangles.pop_back();
    other.groups = {{{0}, 0}};
    ASSERT_TRUE(loadBytes(model, buildMs3d(other)));
    EXPECT_EQ(model.vertexCount, 3);
    EXPECT_EQ(model.meshCount, 1);
}

class Ms3dFile : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test name keep the folders apart when several tests or test
        // programs run at the same time.
        dir = std::filesystem::temp_directory_path() /
              ("ms3d_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    // Runs after a failed assertion in the test body as well, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::filesystem::path p = dir / name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned. An empty vector still creates the
        // file, with length 0.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
};

TEST_F(Ms3dFile, LoadsFromDiskLikeFromMemory) {
    Ms3dModel fromMemory, fromFile;
    const std::vector<unsigned char> bytes = buildMs3d(sampleDesc());
    ASSERT_TRUE(loadBytes(fromMemory, bytes));
    // The returned path string lives until the end of the full expression, so the pointer from
    // c_str() stays valid during the load.
    ASSERT_TRUE(fromFile.load(write("piece.ms3d", bytes).c_str()));
    EXPECT_EQ(dump(fromFile), dump(fromMemory));
}

TEST_F(Ms3dFile, MissingEmptyOrUnreadableFilesFail) {
    Ms3dModel model;
    EXPECT_FALSE(model.load((dir / "missing.ms3d").string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ms3d")); // not created
    EXPECT_FALSE(model.load(write("empty.ms3d", {}).c_str()));
    // On Linux a folder can be opened for reading and gives an error only at the read, so a
    // successful open alone proves nothing.
    EXPECT_FALSE(model.load(dir.string().c_str())); // a folder
    EXPECT_FALSE(model.load(nullptr));
    EXPECT_EQ(model.vertexCount, 0);
}

} // namespace
