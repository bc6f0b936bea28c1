#pragma once
// A scene of plain boxes with one flat colour each (emission only, so a pixel shows exactly its
// model's colour), a temporary game file, and projection of scene points to pixels.

#include "render/scene.h"
#include "tests/render/gl_support.h"
#include "tests/render/ms3d_builder.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

inline constexpr float PIECE_HEIGHT = 10.0f;

struct FlatColour {
    int letter;
    Pixel colour;
};

// One colour per piece model, far enough apart to tell every piece from every other.
inline const FlatColour PIECE_COLOURS[12] = {
    {'p', {230, 230, 50}}, {'n', {230, 180, 50}},  {'b', {230, 130, 50}}, {'r', {230, 80, 50}},
    {'q', {230, 30, 50}},  {'k', {230, 230, 150}}, {'P', {30, 50, 230}},  {'N', {30, 100, 230}},
    {'B', {30, 150, 230}}, {'R', {30, 200, 230}},  {'Q', {80, 50, 230}},  {'K', {80, 130, 230}},
};
inline const Pixel BOARD_COLOUR = {0, 160, 0};
inline const Pixel TABLE_COLOUR = {100, 70, 40};
inline const Pixel CLOCK_COLOUR = {200, 0, 0};
inline const Pixel PLUNGER_COLOUR = {200, 0, 200};
inline const Pixel SECOND_HAND_COLOUR = {0, 200, 200};
inline const Pixel MINUTE_HAND_COLOUR = {250, 250, 250};

inline int pieceModelIndex(int letter) {
    switch (letter) {
    case 'p':
        return WHITE_PAWN;
    case 'n':
        return WHITE_KNIGHT;
    case 'r':
        return WHITE_ROOK;
    case 'b':
        return WHITE_BISHOP;
    case 'k':
        return WHITE_KING;
    case 'q':
        return WHITE_QUEEN;
    case 'P':
        return BLACK_PAWN;
    case 'N':
        return BLACK_KNIGHT;
    case 'R':
        return BLACK_ROOK;
    case 'B':
        return BLACK_BISHOP;
    case 'K':
        return BLACK_KING;
    case 'Q':
        return BLACK_QUEEN;
    default:
        return -1;
    }
}

inline Pixel pieceColour(int letter) {
    for (const FlatColour& c : PIECE_COLOURS) {
        if (c.letter == letter) return c.colour;
    }
    return {-1, -1, -1};
}

inline Ms3dDesc flatBox(float x0, float y0, float z0, float x1, float y1, float z1, Pixel c) {
    Ms3dDesc desc = boxDesc(x0, y0, z0, x1, y1, z1, 0, 0, 0);
    Ms3dMaterialDesc& m = desc.materials[0];
    for (float* colour : {m.ambient, m.diffuse, m.specular}) {
        for (int i = 0; i < 3; ++i) colour[i] = 0;
    }
    for (int i = 0; i < 3; ++i) m.emissive[i] = static_cast<float>(c[i]) / 255.0f;
    return desc;
}

inline void loadDesc(Ms3dModel& model, const Ms3dDesc& desc) {
    const auto bytes = buildMs3d(desc);
    ASSERT_TRUE(model.loadFromMemory(bytes.data(), bytes.size()));
}

// Boxes standing where the real models stand: pieces 5 wide and PIECE_HEIGHT tall on their
// origin; the board's top 0.1 above its origin (just under the shadows' level); the table's top
// 7.8 below it (the captured pieces' level); the clock body, plungers and hands to the right.
inline void loadBoxScene(SceneModels& models) {
    for (const FlatColour& c : PIECE_COLOURS) {
        loadDesc(models.model[pieceModelIndex(c.letter)],
                 flatBox(-2.5f, 0, -2.5f, 2.5f, PIECE_HEIGHT, 2.5f, c.colour));
    }
    loadDesc(models.model[BOARD_MODEL], flatBox(-60, -2, -60, 60, 0.1f, 60, BOARD_COLOUR));
    loadDesc(models.model[TABLE_MODEL], flatBox(-150, -12, -120, 150, -7.8f, 120, TABLE_COLOUR));
    loadDesc(models.model[CLOCK_MODEL], flatBox(74, -7.8f, -20, 95, 8, 20, CLOCK_COLOUR));
    loadDesc(models.model[PLUNGER_MODEL], flatBox(82, 8, -1.5f, 87, 12, 1.5f, PLUNGER_COLOUR));
    // Both hands point to -z (away from the viewer) at angle 0.
    loadDesc(models.model[SECOND_HAND_MODEL],
             flatBox(-0.4f, 9, -6, 0.4f, 9.2f, 0, SECOND_HAND_COLOUR));
    loadDesc(models.model[MINUTE_HAND_MODEL],
             flatBox(-0.6f, 9.4f, -5, 0.6f, 9.6f, 0, MINUTE_HAND_COLOUR));
}

// The same scene at the heights of the generated set: each piece's foot 1.2 below its origin,
// the board's top 0.7 below its origin and the table's 8.7 below, so that the feet reach
// a little into the surfaces they stand on (0.2 above the board's origin, 8 below the scene's).
inline constexpr float STANDING_FOOT = -1.2f;
inline void loadStandingBoxScene(SceneModels& models) {
    loadBoxScene(models);
    for (const FlatColour& c : PIECE_COLOURS) {
        loadDesc(models.model[pieceModelIndex(c.letter)],
                 flatBox(-2.5f, STANDING_FOOT, -2.5f, 2.5f, PIECE_HEIGHT, 2.5f, c.colour));
    }
    loadDesc(models.model[BOARD_MODEL], flatBox(-60, -8.7f, -60, 60, -0.7f, 60, BOARD_COLOUR));
    loadDesc(models.model[TABLE_MODEL], flatBox(-150, -12, -120, 150, -8.7f, 120, TABLE_COLOUR));
}

// A folder for the game file and the logs the loader writes.
struct TempGameFolder {
    std::filesystem::path dir;
    explicit TempGameFolder(const std::string& name) {
        // Unique per process: test programs of several builds may run at once.
        dir = std::filesystem::temp_directory_path() /
              ("render_scene_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::create_directories(dir);
    }
    ~TempGameFolder() { std::filesystem::remove_all(dir); }
    std::string write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file, std::ios::binary) << text;
        return (dir / file).string();
    }
};

// The Seven Tag Roster of one game, each on its own line.
inline std::string sevenTags(const std::string& event, const std::string& result) {
    return "[Event \"" + event + "\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n" +
           "[White \"A\"]\n[Black \"B\"]\n[Result \"" + result + "\"]\n";
}

// Points the library at `pgn` and keeps its logs in `folder`.
inline void useGameFile(Playback& playback, const TempGameFolder& folder, const std::string& pgn) {
    playback.library.fileName = pgn;
    playback.library.logFileName = (folder.dir / "lastgameplayed.txt").string();
    playback.library.resumeFileName = (folder.dir / "Korvana.rsm").string();
}

// Where a point of the current model-view frame lands in the window.
struct ScreenPoint {
    int x = -1, y = -1;
    bool inside = false;
};

inline ScreenPoint project(double x, double y, double z) {
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
    ScreenPoint p;
    p.x = static_cast<int>(wx);
    p.y = static_cast<int>(wy);
    p.inside = p.x >= 0 && p.y >= 0 && p.x < viewport[2] && p.y < viewport[3] && wz > 0 && wz < 1;
    return p;
}

// Scene-frame matrices: after drawScene the model-view matrix is the scene frame again.
inline Pixel pixelOf(const Frame& f, double x, double y, double z) {
    const ScreenPoint p = project(x, y, z);
    if (!p.inside) return {-1, -1, -1};
    return f.at(p.x, p.y);
}

inline float squareX(int index) {
    return static_cast<float>(squareCentre(fileOf(index)));
}
inline float squareZ(int index) {
    return static_cast<float>(squareCentre(rowOf(index)));
}
// Square index from a name such as "e4".
inline int squareNamed(const char* name) {
    return squareIndex(rowFromDigit(name[1]), fileFromLetter(name[0]));
}
