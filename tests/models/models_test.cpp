// The generated tournament set: every file loads, the pieces stand in their squares at the sizes
// of a Staunton set, the board and table tops lie just under the pieces' levels, the clock's parts
// fit together, the textures exist, and a second generation gives the same bytes.

#include <gtest/gtest.h>

#include "render/model.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const MODEL_FILES[] = {
    "Tournament_w_Pawn.ms3d",
    "Tournament_w_Knight.ms3d",
    "Tournament_w_Rook.ms3d",
    "Tournament_w_Bishop.ms3d",
    "Tournament_w_King.ms3d",
    "Tournament_w_Queen.ms3d",
    "Tournament_b_Pawn.ms3d",
    "Tournament_b_Knight.ms3d",
    "Tournament_b_Rook.ms3d",
    "Tournament_b_Bishop.ms3d",
    "Tournament_b_King.ms3d",
    "Tournament_b_Queen.ms3d",
    "Tournament_TournamentBoard.ms3d",
    "Tournament_Table.ms3d",
    "Tournament_Clock.ms3d",
    "Tournament_Clock_Plunger.ms3d",
    "Tournament_Clock_Secondhand.ms3d",
    "Tournament_Clock_Minutehand.ms3d",
};

std::vector<unsigned char> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the generator into a fresh folder; empty path on failure.
fs::path generate(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() /
                   ("genmodels-" + tag + "-" + std::to_string(static_cast<long>(getpid())));
    fs::remove_all(dir);
    std::string command = std::string("'") + GENMODELS_PATH + "' '" + dir.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return dir;
}

std::vector<std::string> fileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

bool powerOfTwo(std::uint32_t v) {
    return v >= 4 && (v & (v - 1)) == 0;
}

// A 24-bit bottom-up BMP as the generator writes it; width 0 when the file is not one.
struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> bytes; // the whole file
    std::uint32_t offset = 0;         // of the pixel rows, bottom row first

    // Brightness 0..255 at texture coordinates as OpenGL takes them (t = 0 the first row).
    float brightness(float s, float t) const {
        auto col = std::uint32_t(std::clamp(s, 0.0f, 0.9999f) * float(width));
        auto row = std::uint32_t(std::clamp(t, 0.0f, 0.9999f) * float(height));
        std::size_t at = offset + (row * width + col) * 3;
        return (float(bytes[at]) + float(bytes[at + 1]) + float(bytes[at + 2])) / 3.0f;
    }
};

Bitmap readBitmap(const fs::path& path) {
    Bitmap bmp;
    bmp.bytes = readAll(path);
    const auto& b = bmp.bytes;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    if (le32(b, 2) != b.size() || le32(b, 14) != 40 || le16(b, 26) != 1 || le16(b, 28) != 24 ||
        le32(b, 30) != 0)
        return {};
    auto w = static_cast<std::int32_t>(le32(b, 18)), h = static_cast<std::int32_t>(le32(b, 22));
    std::uint32_t offset = le32(b, 10);
    if (w <= 0 || h <= 0 || offset < 54) return {};
    if (offset + std::uint64_t((w * 3 + 3) / 4 * 4) * std::uint64_t(h) > b.size()) return {};
    bmp.width = std::uint32_t(w);
    bmp.height = std::uint32_t(h);
    bmp.offset = offset;
    return bmp;
}

TEST(Generation, ASecondRunWritesTheSameBytes) {
    fs::path a = generate("first"), b = generate("second");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    std::vector<std::string> names = fileNames(a);
    EXPECT_EQ(names, fileNames(b));
    for (const char* model : MODEL_FILES)
        EXPECT_NE(std::find(names.begin(), names.end(), model), names.end()) << model;
    for (const std::string& name : names)
        EXPECT_TRUE(readAll(a / name) == readAll(b / name)) << name << " differs between runs";
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(Generation, RefusesAMissingOrUnwritableFolder) {
    EXPECT_NE(std::system((std::string("'") + GENMODELS_PATH + "' 2>/dev/null").c_str()), 0);
    fs::path file = fs::temp_directory_path() /
                    ("genmodels-file-" + std::to_string(static_cast<long>(getpid())));
    std::ofstream(file) << "x";
    std::string command =
        std::string("'") + GENMODELS_PATH + "' '" + file.string() + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    fs::remove(file);
}

struct Box {
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    float size(int axis) const { return hi[axis] - lo[axis]; }
    float centre(int axis) const { return 0.5f * (hi[axis] + lo[axis]); }
};

Box boxOf(const Model& m) {
    Box box;
    for (int i = 0; i < m.vertexCount; ++i)
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = std::min(box.lo[k], m.vertices[i].location[k]);
            box.hi[k] = std::max(box.hi[k], m.vertices[i].location[k]);
        }
    return box;
}

float horizontalDistance(const float* p, float x, float z) {
    return std::hypot(p[0] - x, p[2] - z);
}

// Highest point of the model within `radius` of the vertical line through (x, z).
float highestNear(const Model& m, float x, float z, float radius) {
    float top = -1e9f;
    for (int i = 0; i < m.vertexCount; ++i)
        if (horizontalDistance(m.vertices[i].location, x, z) < radius)
            top = std::max(top, m.vertices[i].location[1]);
    return top;
}

// Texture coordinates (s, t as drawn) where a mesh of the model, seen from above, covers (x, z)
// at its highest; false when none does.
bool textureAt(const Model& m, int mesh, float x, float z, float& s, float& t) {
    float best = -1e9f;
    const Mesh& me = m.meshes[mesh];
    for (int k = 0; k < me.triangleCount; ++k) {
        const Triangle& tri = m.triangles[me.triangleIndices[k]];
        const float* p[3];
        for (int c = 0; c < 3; ++c) p[c] = m.vertices[tri.vertexIndices[c]].location;
        float d =
            (p[1][0] - p[0][0]) * (p[2][2] - p[0][2]) - (p[2][0] - p[0][0]) * (p[1][2] - p[0][2]);
        if (std::abs(d) < 1e-9f) continue;
        float b1 = ((x - p[0][0]) * (p[2][2] - p[0][2]) - (p[2][0] - p[0][0]) * (z - p[0][2])) / d;
        float b2 = ((p[1][0] - p[0][0]) * (z - p[0][2]) - (x - p[0][0]) * (p[1][2] - p[0][2])) / d;
        float b0 = 1 - b1 - b2;
        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
        float y = b0 * p[0][1] + b1 * p[1][1] + b2 * p[2][1];
        if (y <= best) continue;
        best = y;
        s = b0 * tri.s[0] + b1 * tri.s[1] + b2 * tri.s[2];
        t = b0 * tri.t[0] + b1 * tri.t[1] + b2 * tri.t[2];
    }
    return best > -1e9f;
}

class GeneratedModels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dir() = generate("models"); }
    static void TearDownTestSuite() {
        if (!dir().empty()) fs::remove_all(dir());
    }
    static fs::path& dir() {
        static fs::path d;
        return d;
    }
    void SetUp() override { ASSERT_FALSE(dir().empty()) << "the generator failed"; }

    static std::unique_ptr<Ms3dModel> load(const std::string& name) {
        auto m = std::make_unique<Ms3dModel>();
        if (!m->load((dir() / name).c_str())) return nullptr;
        return m;
    }
    // The mesh whose material uses the named texture; -1 when none does.
    static int meshWithTexture(const Model& m, const std::string& texture) {
        for (int k = 0; k < m.meshCount; ++k) {
            int mi = m.meshes[k].materialIndex;
            if (mi >= 0 && texture == m.materials[mi].textureFile) return k;
        }
        return -1;
    }
};

TEST_F(GeneratedModels, EveryModelLoadsWithEveryIndexInRange) {
    for (const char* name : MODEL_FILES) {
        SCOPED_TRACE(name);
        auto m = load(name);
        ASSERT_TRUE(m);
        EXPECT_GT(m->vertexCount, 0);
        EXPECT_GT(m->triangleCount, 0);
        EXPECT_GT(m->meshCount, 0);
        EXPECT_LT(m->triangleCount, 65535);
        std::vector<int> uses(std::size_t(m->triangleCount), 0);
        for (int g = 0; g < m->meshCount; ++g) {
            const Mesh& mesh = m->meshes[g];
            EXPECT_GE(mesh.materialIndex, 0);
            EXPECT_LT(mesh.materialIndex, m->materialCount);
            for (int k = 0; k < mesh.triangleCount; ++k) {
                ASSERT_GE(mesh.triangleIndices[k], 0);
                ASSERT_LT(mesh.triangleIndices[k], m->triangleCount);
                ++uses[std::size_t(mesh.triangleIndices[k])];
            }
        }
        EXPECT_TRUE(std::all_of(uses.begin(), uses.end(), [](int u) { return u == 1; }))
            << "every triangle belongs to exactly one group";
        for (int i = 0; i < m->triangleCount; ++i)
            for (int c = 0; c < 3; ++c) {
                ASSERT_GE(m->triangles[i].vertexIndices[c], 0);
                ASSERT_LT(m->triangles[i].vertexIndices[c], m->vertexCount);
            }
    }
}

TEST_F(GeneratedModels, MaterialsNameBitmapsThatExistWithPowerOfTwoSides) {
    int textured = 0;
    for (const char* name : MODEL_FILES) {
        SCOPED_TRACE(name);
        auto m = load(name);
        ASSERT_TRUE(m);
        for (int k = 0; k < m->materialCount; ++k) {
            std::string file = m->materials[k].textureFile;
            if (file.empty()) continue;
            ++textured;
            SCOPED_TRACE(file);
            Bitmap bmp = readBitmap(dir() / file);
            ASSERT_GT(bmp.width, 0u) << "not a 24-bit uncompressed BMP";
            EXPECT_TRUE(powerOfTwo(bmp.width));
            EXPECT_TRUE(powerOfTwo(bmp.height));
        }
    }
    // The twelve pieces, the board (top and edge), the table and the clock (case and dials).
    EXPECT_EQ(textured, 12 + 2 + 1 + 2);
}

struct PieceSize {
    const char* name;
    float height; // units, foot to top
};

const PieceSize PIECES[] = {{"Pawn", 12.0f},   {"Knight", 15.5f}, {"Rook", 13.5f},
                            {"Bishop", 18.0f}, {"King", 23.0f},   {"Queen", 21.0f}};

TEST_F(GeneratedModels, PiecesStandInTheirSquaresAtStauntonSizes) {
    for (const char* colour : {"w", "b"}) {
        for (const PieceSize& piece : PIECES) {
            std::string name = std::string("Tournament_") + colour + "_" + piece.name + ".ms3d";
            SCOPED_TRACE(name);
            auto m = load(name);
            ASSERT_TRUE(m);
            Box box = boxOf(*m);
            EXPECT_NEAR(box.size(1), piece.height, 1.0f);
            EXPECT_GE(box.size(0), 8.0f);
            EXPECT_LE(box.size(0), 10.5f);
            EXPECT_GE(box.size(2), 8.0f);
            EXPECT_LE(box.size(2), 10.5f);
            EXPECT_NEAR(box.centre(0), 0.0f, 0.3f);
            EXPECT_NEAR(box.centre(2), 0.0f, 0.3f);
            // The foot reaches a little below the origin, so the piece stands on the surface.
            EXPECT_LT(box.lo[1], -0.5f);
            EXPECT_GT(box.lo[1], -1.5f);
            EXPECT_LT(m->triangleCount, 8000) << "drawn 32 times a frame in immediate mode";
            for (int i = 0; i < m->triangleCount; ++i)
                for (int c = 0; c < 3; ++c) {
                    ASSERT_GE(m->triangles[i].s[c], 0.0f);
                    ASSERT_LE(m->triangles[i].s[c], 1.0f);
                    ASSERT_GE(m->triangles[i].t[c], 0.0f);
                    ASSERT_LE(m->triangles[i].t[c], 1.0f);
                }
        }
    }
}

// What the triangles of the lit meshes (or of the shadow outline) enclose: triangles wound
// counter-clockwise from outside give a positive volume; `disagreeing` counts faces whose own
// normal points against the normals the lighting uses.
struct Solid {
    double volume = 0;
    int disagreeing = 0;
    int triangles = 0;
    Box box;
};

Solid solidOf(const Model& m, bool shadowOutline) {
    Solid s;
    for (int g = 0; g < m.meshCount; ++g) {
        if (m.meshes[g].shadowOnly != shadowOutline) continue;
        for (int k = 0; k < m.meshes[g].triangleCount; ++k) {
            const Triangle& t = m.triangles[m.meshes[g].triangleIndices[k]];
            ++s.triangles;
            const float* p[3];
            for (int c = 0; c < 3; ++c) {
                p[c] = m.vertices[t.vertexIndices[c]].location;
                for (int a = 0; a < 3; ++a) {
                    s.box.lo[a] = std::min(s.box.lo[a], p[c][a]);
                    s.box.hi[a] = std::max(s.box.hi[a], p[c][a]);
                }
            }
            double e1[3], e2[3], n[3];
            for (int a = 0; a < 3; ++a) {
                e1[a] = double(p[1][a]) - p[0][a];
                e2[a] = double(p[2][a]) - p[0][a];
            }
            n[0] = e1[1] * e2[2] - e1[2] * e2[1];
            n[1] = e1[2] * e2[0] - e1[0] * e2[2];
            n[2] = e1[0] * e2[1] - e1[1] * e2[0];
            s.volume += (p[0][0] * n[0] + p[0][1] * n[1] + p[0][2] * n[2]) / 6.0;
            double agree = 0;
            for (int c = 0; c < 3; ++c)
                for (int a = 0; a < 3; ++a) agree += n[a] * t.normals[c][a];
            if (agree <= 0) ++s.disagreeing;
        }
    }
    return s;
}

TEST_F(GeneratedModels, PiecesAreClosedSolidsWoundCounterClockwiseFromOutside) {
    for (const char* colour : {"w", "b"}) {
        for (const PieceSize& piece : PIECES) {
            std::string name = std::string("Tournament_") + colour + "_" + piece.name + ".ms3d";
            SCOPED_TRACE(name);
            auto m = load(name);
            ASSERT_TRUE(m);
            const Solid lit = solidOf(*m, false);
            // Between a slim turned piece and the cylinder round it.
            const Box& box = lit.box;
            double cylinder = 3.14159 * box.size(0) * box.size(2) / 4 * box.size(1);
            EXPECT_GT(lit.volume, 0.08 * cylinder);
            EXPECT_LT(lit.volume, cylinder);
            EXPECT_EQ(lit.disagreeing, 0);
        }
    }
}

// The shadow is drawn from a coarse outline of each piece: a closed solid of its own, as tall and
// as wide as the piece within a fraction of a unit and of about its volume, in under two fifths of
// its triangles. The lit pieces keep to the budget the frame rate needs on software GL.
TEST_F(GeneratedModels, PiecesKeepToTheTriangleBudgetAndCastShadowsFromTheirOutline) {
    for (const char* colour : {"w", "b"}) {
        int sum = 0;
        for (const PieceSize& piece : PIECES) {
            std::string name = std::string("Tournament_") + colour + "_" + piece.name + ".ms3d";
            SCOPED_TRACE(name);
            auto m = load(name);
            ASSERT_TRUE(m);
            const Solid lit = solidOf(*m, false), outline = solidOf(*m, true);
            ASSERT_GT(outline.triangles, 0) << "no shadow outline";
            EXPECT_LT(outline.triangles * 5, lit.triangles * 2);
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(outline.box.lo[a], lit.box.lo[a], 0.35f) << "axis " << a;
                EXPECT_NEAR(outline.box.hi[a], lit.box.hi[a], 0.35f) << "axis " << a;
            }
            EXPECT_NEAR(outline.volume, lit.volume, 0.12 * lit.volume);
            EXPECT_LE(lit.triangles, 3300);
            // Sixteen pawns in every frame: the pawn carries the budget.
            if (std::string(piece.name) == "Pawn") {
                EXPECT_LE(lit.triangles, 1250);
            }
            sum += lit.triangles;
        }
        EXPECT_LE(sum, 12500) << "one of each piece";
    }
}

TEST_F(GeneratedModels, BoardAndTableTopsLieUnderTheShadowPlanes) {
    auto board = load("Tournament_TournamentBoard.ms3d");
    auto table = load("Tournament_Table.ms3d");
    auto pawn = load("Tournament_w_Pawn.ms3d");
    ASSERT_TRUE(board && table && pawn);
    // Board, table and clock are drawn 0.2 below the scene's origin; pieces 0.2 above it on the
    // board and at -8 beside it; their shadows lie on the two tops.
    Box b = boxOf(*board), t = boxOf(*table), p = boxOf(*pawn);
    float boardTop = b.hi[1] - 0.2f, tableTop = t.hi[1] - 0.2f;
    // Just under the levels the pieces are placed at.
    EXPECT_LT(boardTop, -0.6f);
    EXPECT_GT(boardTop, -1.1f);
    EXPECT_LT(tableTop, -8.6f);
    EXPECT_GT(tableTop, -9.1f);
    EXPECT_NEAR(b.lo[1], t.hi[1], 0.01f) << "the board stands on the table";
    // Feet reach the surfaces without a gap and without sinking in.
    float footOnBoard = p.lo[1] + 0.2f, footOnTable = p.lo[1] - 8.0f;
    EXPECT_LE(footOnBoard, boardTop);
    EXPECT_GT(footOnBoard, boardTop - 0.5f);
    EXPECT_LE(footOnTable, tableTop);
    EXPECT_GT(footOnTable, tableTop - 0.6f);
    // The board holds all 64 squares; the table holds the board and the rows of captured pieces.
    EXPECT_LE(b.lo[0], -56.0f);
    EXPECT_GE(b.hi[0], 56.0f);
    EXPECT_LE(b.lo[2], -56.0f);
    EXPECT_GE(b.hi[2], 56.0f);
    EXPECT_LT(b.hi[0], 70.0f);
    EXPECT_LE(t.lo[0], -73.0f - 8.0f);
    EXPECT_GE(t.hi[0], 73.0f + 8.0f);
    EXPECT_LE(t.lo[2], -85.0f - 8.0f);
    EXPECT_GE(t.hi[2], 85.0f + 8.0f);
}

TEST_F(GeneratedModels, BoardHasA1DarkAndH1Light) {
    auto board = load("Tournament_TournamentBoard.ms3d");
    ASSERT_TRUE(board);
    int top = -1;
    for (int k = 0; k < board->meshCount && top < 0; ++k) {
        int mi = board->meshes[k].materialIndex;
        float s, t;
        if (mi >= 0 && board->materials[mi].textureFile[0] != 0 && textureAt(*board, k, 0, 0, s, t))
            top = k;
    }
    ASSERT_GE(top, 0);
    Bitmap bmp = readBitmap(dir() / board->materials[board->meshes[top].materialIndex].textureFile);
    ASSERT_GT(bmp.width, 0u);
    // Square centres: file f at x = 14 f - 49, rank r at z = 49 - 14 (r - 1).
    struct Square {
        const char* name;
        float x, z;
        bool dark;
    };
    const Square squares[] = {{"a1", -49, 49, true}, {"h1", 49, 49, false}, {"a8", -49, -49, false},
                              {"h8", 49, -49, true}, {"d4", -7, 7, true},   {"e4", 7, 7, false},
                              {"d5", -7, -7, false}, {"e5", 7, -7, true}};
    float light = 1e9f, dark = -1e9f;
    for (const Square& sq : squares) {
        float s = 0, t = 0;
        ASSERT_TRUE(textureAt(*board, top, sq.x, sq.z, s, t)) << sq.name;
        // The mean over a patch, so that the grain does not decide.
        float sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += bmp.brightness(s + float(dx) * 0.01f, t + float(dy) * 0.01f);
        (sq.dark ? dark : light) = sq.dark ? std::max(dark, sum / 25) : std::min(light, sum / 25);
    }
    EXPECT_LT(dark + 40, light) << "every dark square is clearly darker than every light one";
}

TEST_F(GeneratedModels, ClockStandsBesideTheBoardWithItsPartsInPlace) {
    auto clock = load("Tournament_Clock.ms3d");
    auto table = load("Tournament_Table.ms3d");
    auto board = load("Tournament_TournamentBoard.ms3d");
    auto plunger = load("Tournament_Clock_Plunger.ms3d");
    ASSERT_TRUE(clock && table && board && plunger);
    Box c = boxOf(*clock), t = boxOf(*table), b = boxOf(*board), p = boxOf(*plunger);
    const float X = 84.5f, DIAL_Z = 8.0f, PLUNGER_Z = 17.25f;
    EXPECT_NEAR(c.lo[1], t.hi[1], 0.01f) << "on the table";
    EXPECT_GT(c.lo[0], b.hi[0]) << "right of the board";
    EXPECT_LT(c.hi[0], t.hi[0]);
    EXPECT_LT(c.lo[0], X);
    EXPECT_GT(c.hi[0], X);
    // Clear of the captured rows at z = -85 and 85 (pieces up to 5.25 across the row).
    EXPECT_LT(c.hi[2], 85.0f - 5.5f);
    EXPECT_GT(c.lo[2], -85.0f + 5.5f);
    EXPECT_GT(c.hi[2], PLUNGER_Z);
    EXPECT_LT(c.lo[2], -PLUNGER_Z);
    // The plunger is modelled on its axis at x = 84.5; pressed 2 lower its cap stays above the
    // case, raised its rod still reaches into it.
    EXPECT_NEAR(p.centre(0), X, 0.01f);
    EXPECT_NEAR(p.centre(2), 0.0f, 0.01f);
    float caseTop = highestNear(*clock, X, PLUNGER_Z, 1.6f);
    float capLow = 1e9f;
    for (int i = 0; i < plunger->vertexCount; ++i)
        if (horizontalDistance(plunger->vertices[i].location, X, 0) > 0.9f)
            capLow = std::min(capLow, plunger->vertices[i].location[1]);
    EXPECT_GT(capLow - 2.0f, caseTop + 0.05f);
    EXPECT_LT(p.lo[1], caseTop);
    // Both dials face up, textured, where the hands turn.
    int dials = meshWithTexture(*clock, "Tournament_Dial.bmp");
    ASSERT_GE(dials, 0);
    float s, tt;
    EXPECT_TRUE(textureAt(*clock, dials, X, -DIAL_Z, s, tt));
    EXPECT_TRUE(textureAt(*clock, dials, X, DIAL_Z, s, tt));
}

TEST_F(GeneratedModels, HandsPointTo12AboveTheDialAndClearOfEachOther) {
    auto clock = load("Tournament_Clock.ms3d");
    auto second = load("Tournament_Clock_Secondhand.ms3d");
    auto minute = load("Tournament_Clock_Minutehand.ms3d");
    ASSERT_TRUE(clock && second && minute);
    const float X = 84.5f, Z = 8.0f;
    float face = highestNear(*clock, X, Z, 5.5f);
    int dials = meshWithTexture(*clock, "Tournament_Dial.bmp");
    ASSERT_GE(dials, 0);
    Bitmap dial = readBitmap(dir() / "Tournament_Dial.bmp");
    ASSERT_GT(dial.width, 0u);

    struct Blade {
        float low = 1e9f, high = -1e9f; // heights of the part away from the hub
        float tipX = 0, tipZ = 0, reach = 0;
    };
    auto blade = [](const Model& hand) {
        Blade b;
        for (int i = 0; i < hand.vertexCount; ++i) {
            const float* v = hand.vertices[i].location;
            float r = horizontalDistance(v, 0, 0);
            if (r > 1.2f) {
                b.low = std::min(b.low, v[1]);
                b.high = std::max(b.high, v[1]);
            }
            if (r > b.reach) b.reach = r, b.tipX = v[0], b.tipZ = v[2];
        }
        return b;
    };
    Blade sb = blade(*second), mb = blade(*minute);
    for (const Blade* b : {&sb, &mb}) {
        // At angle 0 the tip points to -z: 12 o'clock for a player looking from the front.
        EXPECT_LT(b->tipZ, -4.0f);
        EXPECT_LT(std::abs(b->tipX), 0.2f);
        float s = 0, t = 0;
        ASSERT_TRUE(textureAt(*clock, dials, X + b->tipX, Z + b->tipZ, s, t))
            << "tip over the face";
        // Clear of the face by more than the depth buffer resolves at the start view.
        EXPECT_GT(b->low, face + 0.5f);
    }
    EXPECT_GT(sb.low, mb.high) << "the second hand passes over the minute hand";

    // The dial's 12 is where the hands point at rest: its hour mark is the widest of the four
    // quarter marks (and a dial turned or mirrored in its texture would put it elsewhere).
    auto markWidth = [&](float dx, float dz) {
        float across[2] = {-dz, dx};
        int dark = 0;
        for (int k = -40; k <= 40; ++k) {
            float f = float(k) * 0.02f;
            float s = 0, t = 0;
            if (!textureAt(*clock, dials, X + dx * 5.6f + across[0] * f,
                           Z + dz * 5.6f + across[1] * f, s, t))
                continue;
            if (dial.brightness(s, t) < 100) ++dark;
        }
        return dark;
    };
    int twelve = markWidth(0, -1);
    EXPECT_GT(twelve, 0);
    EXPECT_GT(twelve, markWidth(1, 0));
    EXPECT_GT(twelve, markWidth(0, 1));
    EXPECT_GT(twelve, markWidth(-1, 0));
}

} // namespace
