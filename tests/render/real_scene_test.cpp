// The scene with the generated models and textures of data/ and the shipped game file, run in
// the build folder as the viewer runs: everything loads, the pieces stand on the board and the
// captured ones on the table, and the start frame shows light and dark squares and pieces.

#include "tests/render/scene_support.h"

#include <algorithm>
#include <cfloat>

namespace {

struct Bounds {
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

// The extent of what the model draws (vertices that some mesh uses).
Bounds drawnBounds(const Model& m) {
    Bounds b;
    for (int g = 0; g < m.meshCount; ++g) {
        for (int t = 0; t < m.meshes[g].triangleCount; ++t) {
            const Triangle& tri = m.triangles[m.meshes[g].triangleIndices[t]];
            for (int k = 0; k < 3; ++k) {
                const float* p = m.vertices[tri.vertexIndices[k]].location;
                for (int a = 0; a < 3; ++a) {
                    b.lo[a] = std::min(b.lo[a], p[a]);
                    b.hi[a] = std::max(b.hi[a], p[a]);
                }
            }
        }
    }
    return b;
}

// Scene height of the top of the board or the table (drawn 0.2 below the origin).
float surface(const Model& m) {
    return drawnBounds(m).hi[1] - 0.2f;
}

int luminance(const Pixel& p) {
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

class RealScene : public ::testing::Test {
  protected:
    static std::unique_ptr<SceneModels> models;
    static bool loaded;
    std::unique_ptr<Playback> playback = std::make_unique<Playback>();
    std::unique_ptr<TempGameFolder> logs;

    static void SetUpTestSuite() {
        models = std::make_unique<SceneModels>();
        loaded = true;
        for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
            loaded = loaded && models->model[i].load(sceneModelFiles[i]);
        }
    }
    static void TearDownTestSuite() { models.reset(); }

    void SetUp() override {
        REQUIRE_GL();
        ASSERT_TRUE(loaded) << "the models in data/ of the build folder did not load";
        logs = std::make_unique<TempGameFolder>("real");
        useGameFile(*playback, *logs, "Korvana.pgn");
        playback->clock.manual = true;
        setSceneProjection(GL_TEST_WIDTH, GL_TEST_HEIGHT);
        ASSERT_TRUE(setUpScene(*playback, *models));
        ASSERT_TRUE(playback->library.readable) << "no Korvana.pgn in the build folder";
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
    }
};

std::unique_ptr<SceneModels> RealScene::models;
bool RealScene::loaded = false;

TEST_F(RealScene, EveryNamedTextureIsMade) {
    for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
        const Model& m = models->model[i];
        EXPECT_GT(m.meshCount, 0) << sceneModelFiles[i];
        for (int k = 0; k < m.materialCount; ++k) {
            if (m.materials[k].textureFile[0] != '\0') {
                EXPECT_NE(m.materials[k].texture, 0u)
                    << sceneModelFiles[i] << ": " << m.materials[k].textureFile;
            }
        }
    }
}

TEST_F(RealScene, PiecesStandOnTheBoardAndTheCapturedOnesOnTheTable) {
    // Scene heights: the board and table are drawn 0.2 below the origin, pieces 0.2 above it
    // on the board and 8 below it beside the board.
    const float board = surface(models->model[BOARD_MODEL]);
    const float table = surface(models->model[TABLE_MODEL]);
    // The shadows lie at 0 on the board and at -8 on the table: on the surfaces or just above
    // them, never under them.
    EXPECT_LE(board, 0.0f);
    EXPECT_GT(board, -1.5f);
    EXPECT_LE(table, -8.0f);
    EXPECT_GT(table, -9.5f);
    for (const FlatColour& c : PIECE_COLOURS) {
        const Bounds b = drawnBounds(models->model[pieceModelIndex(c.letter)]);
        const char name[2] = {static_cast<char>(c.letter), 0};
        EXPECT_NEAR(0.2f + b.lo[1], board, 0.3f) << name; // no gap, no visible sinking
        EXPECT_NEAR(-8.0f + b.lo[1], table, 0.5f) << name;
        // Within its square, and taller than wide.
        for (int a : {0, 2}) {
            EXPECT_LT(std::max(-b.lo[a], b.hi[a]), 7.0f) << name;
        }
        EXPECT_GT(b.hi[1] - b.lo[1], b.hi[0] - b.lo[0]) << name;
    }
}

TEST_F(RealScene, StartFrameShowsTheSquaresAndThePiecesOnThem) {
    const Frame f = [&] {
        EXPECT_TRUE(drawScene(*playback, *models));
        return grabFrame();
    }();
    const float board = surface(models->model[BOARD_MODEL]);
    // Empty squares: a1 is dark, so d4 and e5 are dark, e4 and d5 light.
    int light = 255, dark = 0;
    for (const char* name : {"e4", "d5", "c4", "f5"}) {
        const int i = squareNamed(name);
        light = std::min(light, luminance(pixelOf(f, squareX(i), board, squareZ(i))));
    }
    for (const char* name : {"d4", "e5", "f4", "c5"}) {
        const int i = squareNamed(name);
        dark = std::max(dark, luminance(pixelOf(f, squareX(i), board, squareZ(i))));
    }
    EXPECT_GT(light, dark + 40) << "light " << light << ", dark " << dark;
    // The middle of each piece's body, seen from the front: white ones light, black ones dark.
    for (const char* name :
         {"a2", "c2", "f2", "h2", "d1", "e1", "a7", "c7", "f7", "h7", "d8", "e8"}) {
        const int i = squareNamed(name);
        const char letter = playback->board.squares[i];
        ASSERT_TRUE(isPiece(letter)) << name;
        const Bounds b = drawnBounds(models->model[pieceModelIndex(letter)]);
        const float mid = 0.2f + (b.lo[1] + b.hi[1]) / 2;
        const int lum = luminance(pixelOf(f, squareX(i), mid, squareZ(i) + 0.5 * b.hi[2]));
        if (isWhitePiece(letter)) {
            EXPECT_GT(lum, 110) << name << " " << lum;
        } else {
            EXPECT_LT(lum, 60) << name << " " << lum;
        }
    }
}

} // namespace
