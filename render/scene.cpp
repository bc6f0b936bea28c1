// Scene set-up, the frame, the pieces with their planar shadows, and the tournament clock.

#include "render/scene.h"

#include "pgn/library.h"
#include "playback/clock.h"
#include "playback/restart.h"
#include "render/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <mutex>

namespace {

// The piece model of a board letter, or null for anything that is not a piece.
Model* pieceModel(SceneModels& models, int letter) {
    switch (letter) {
    case 'p':
        return &models.model[WHITE_PAWN];
    case 'n':
        return &models.model[WHITE_KNIGHT];
    case 'r':
        return &models.model[WHITE_ROOK];
    case 'b':
        return &models.model[WHITE_BISHOP];
    case 'q':
        return &models.model[WHITE_QUEEN];
    case 'k':
        return &models.model[WHITE_KING];
    case 'P':
        return &models.model[BLACK_PAWN];
    case 'N':
        return &models.model[BLACK_KNIGHT];
    case 'R':
        return &models.model[BLACK_ROOK];
    case 'B':
        return &models.model[BLACK_BISHOP];
    case 'Q':
        return &models.model[BLACK_QUEEN];
    case 'K':
        return &models.model[BLACK_KING];
    default:
        return nullptr;
    }
}

// One face's two hands, at the face's centre. Seen from above (as the player sees the dial) a
// positive turn about +y is counter-clockwise, so both hands take negative turns as time runs:
// the second hand sweeps once a minute and the minute hand stands as far before 12 as there are
// minutes left, reaching it when the time is used up, where a chess clock's flag falls.
void drawHands(SceneModels& models, float millis, float minutes) {
    const float secondAngle = -millis * 360.0f * (1.0f / 60000.0f);
    glRotatef(secondAngle, 0, 1, 0);
    models.model[SECOND_HAND_MODEL].draw();
    glRotatef(-secondAngle, 0, 1, 0);
    float minuteAngle = minutes * 6.0f;
    if (minuteAngle < 0) minuteAngle = 0;
    glRotatef(minuteAngle, 0, 1, 0);
    models.model[MINUTE_HAND_MODEL].draw();
    glRotatef(-minuteAngle, 0, 1, 0);
}

// Stencil values of the surfaces that take shadows; everything else drawn leaves 0 where it
// shows. A shadow darkens a pixel only while its surface is what shows there, and sets it to 0
// as it does, so no pixel is darkened twice and no piece is ever painted over, and the shadow
// needs no depth test at all: it cannot fight the surface at any distance.
constexpr GLint ANY_SURFACE = 0;
constexpr GLint BOARD_SURFACE = 1;
constexpr GLint TABLE_SURFACE = 2;

// What a shadow falls on: its stencil value and how far it lies below the level of the caller
// of drawPiece.
struct ShadowSurface {
    GLint mark = ANY_SURFACE; // ANY_SURFACE: whichever surface shows
    float drop = 0;           // units; 0 = the caller's level
    bool stencil = true;      // false: the context has no stencil buffer
};

// Asked once a frame: a query may wait for a driver thread.
bool haveStencil() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits > 0;
}

void markDrawingWith(GLint mark) {
    glStencilFunc(GL_ALWAYS, mark, 0xFF);
}

// The top of a model standing at its origin: its highest corner.
float topOf(const Model& model) {
    float top = 0;
    for (std::int32_t i = 0; i < model.vertexCount; ++i) {
        const float y = model.vertices[i].location[1];
        if (i == 0 || y > top) top = y;
    }
    return top;
}

void drawPieceOn(const ViewState& view, SceneModels& models, float x, float y, float z, int letter,
                 const ShadowSurface& surface) {
    glTranslatef(x, y, z);
    Model* model = pieceModel(models, letter);
    if (model != nullptr) {
        model->draw();
        if (view.shadowMode != 0) {
            glPushMatrix();
            glTranslatef(0, -y - surface.drop, 0);
            glScalef(1, 0, 1);
            // Tip the piece away from the light, about an axis that keeps its direction on
            // screen while the board spins.
            glRotatef(-view.spinAngle, 0, 1, 0);
            glRotatef(-45, 1, 0, -1);
            glRotatef(view.spinAngle, 0, 1, 0);
            if (surface.stencil) {
                glStencilFunc(surface.mark == ANY_SURFACE ? GL_LESS : GL_EQUAL, surface.mark, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
                glDisable(GL_DEPTH_TEST);
            } else {
                // No stencil buffer: the depth test keeps the pieces in front, and the shadow
                // is pulled forward a little so that the surface does not show through.
                glPolygonOffset(-1, -4);
                glEnable(GL_POLYGON_OFFSET_FILL);
            }
            if (view.shadowMode == 1) {
                model->drawShadowOpaque();
            } else {
                model->drawShadowBlended();
            }
            if (surface.stencil) {
                glEnable(GL_DEPTH_TEST);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                markDrawingWith(0);
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            glPopMatrix();
        }
    }
    glTranslatef(-x, -y, -z);
}

} // namespace

bool setUpScene(Playback& playback, SceneModels& models, const IndexProgress& progress) {
    openLibrary(playback.library, playback.record, playback.board, progress);
    if (playback.library.stopped) return true; // the program is on its way out
    // The first restart takes the game after this one, wrapping to game 1 past the end.
    playback.record.gameNumber = playback.library.firstGame - 1;

    playback.animation.travelDivisor = 20000.0;
    playback.animation.timeScale = 1.0;

    ViewState& view = playback.view;
    view.distance = 200;
    view.tilt = 32;
    view.height = 0;
    view.spinning = 0;
    view.showTable = 1;
    view.shadowMode = 2;

    {
        std::lock_guard<std::mutex> hold(playback.lock);
        restartPlayback(playback);
    }

    static constexpr SceneModelIndex textureOrder[SCENE_MODEL_COUNT] = {
        BLACK_PAWN,  BLACK_KNIGHT, BLACK_ROOK,  BLACK_BISHOP,  BLACK_KING,        BLACK_QUEEN,
        BOARD_MODEL, TABLE_MODEL,  CLOCK_MODEL, PLUNGER_MODEL, SECOND_HAND_MODEL, MINUTE_HAND_MODEL,
        WHITE_PAWN,  WHITE_KNIGHT, WHITE_ROOK,  WHITE_BISHOP,  WHITE_KING,        WHITE_QUEEN,
    };
    TextureSet textures; // one texture per file name for the whole scene
    textures.root = models.dataRoot;
    for (SceneModelIndex index : textureOrder) models.model[index].reloadTextures(textures);
    // The meshes never change after loading, so the driver may keep them from the first frame on.
    for (Ms3dModel& model : models.model) model.compileMeshes();

    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    static const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Given while the model-view matrix is the identity, so the light stays fixed to the eye.
    static const GLfloat position[4] = {20.0f, 15.0f, 25.0f, 0.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // Every drawing leaves its stencil value where it shows (see drawPieceOn).
    glClearStencil(0);
    glEnable(GL_STENCIL_TEST);
    markDrawingWith(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    return true;
}

void takeSceneFrame(Playback& playback, SceneFrame& frame) {
    std::lock_guard<std::mutex> hold(playback.lock);
    const BoardState& board = playback.board;
    // The clock does not advance while it is hidden.
    if (playback.view.showTable == 1)
        updateClock(playback.chessClock, board, playback.clock, playback.pace);
    frame.view = playback.view;
    std::memcpy(frame.squares, board.squares, sizeof frame.squares);
    std::memcpy(frame.capturedWhite, board.capturedWhite, sizeof frame.capturedWhite);
    std::memcpy(frame.capturedBlack, board.capturedBlack, sizeof frame.capturedBlack);
    frame.moverLetter = board.moverLetter;
    frame.whiteRunning = board.whiteRunning;
    frame.gameOver = board.gameOver;
    frame.pieceMoving = board.pieceMoving;
    frame.pieceX = playback.animation.x;
    frame.pieceZ = playback.animation.z;
    frame.pieceLift = playback.animation.height;
    frame.chessClock = playback.chessClock;
}

bool drawScene(Playback& playback, SceneModels& models) {
    SceneFrame frame;
    takeSceneFrame(playback, frame);
    return drawSceneFrame(frame, models);
}

bool drawSceneFrame(const SceneFrame& frame, SceneModels& models) {
    const ViewState& view = frame.view;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, view.distance, 0, 0, 0, 0, 1, 0);
    glRotatef(view.tilt, 1, 0, 0);
    glTranslatef(0, -static_cast<float>(view.height), 0);
    if (view.spinAngle != 0) glRotatef(view.spinAngle, 0, 1, 0);

    glTranslatef(0, -0.2f, 0);
    markDrawingWith(BOARD_SURFACE);
    models.model[BOARD_MODEL].draw();
    if (view.showTable == 1) {
        markDrawingWith(TABLE_SURFACE);
        models.model[TABLE_MODEL].draw();
        markDrawingWith(0);
        models.model[CLOCK_MODEL].draw();
        drawClock(frame, models);
    }
    markDrawingWith(0);
    glTranslatef(0, 0.2f, 0);

    // The pieces' shadows lie on the board's top and on the table's, below the levels the
    // pieces are placed at (0 on the board, -8 beside it).
    ShadowSurface onBoard;
    onBoard.stencil = haveStencil();
    onBoard.mark = BOARD_SURFACE;
    onBoard.drop = 0.2f - topOf(models.model[BOARD_MODEL]);
    ShadowSurface onTable = onBoard;
    onTable.mark = TABLE_SURFACE;
    onTable.drop = 0.2f - topOf(models.model[TABLE_MODEL]) - 8;

    for (int i = 0; i < SQUARE_COUNT; ++i) {
        const char letter = frame.squares[i];
        if (letter != EMPTY_SQUARE) {
            drawPieceOn(view, models, static_cast<float>(squareCentre(fileOf(i))), 0.2f,
                        static_cast<float>(squareCentre(rowOf(i))), letter, onBoard);
        }
    }
    if (frame.gameOver == 0 && frame.pieceMoving != 0) {
        const float lift = frame.pieceLift < 0 ? 0.0f : frame.pieceLift;
        drawPieceOn(view, models, frame.pieceX, lift + 0.2f, frame.pieceZ, frame.moverLetter & 0xFF,
                    onBoard);
    }

    glTranslatef(0, -8, 0);
    for (int k = 0; k < CAPTURE_SLOTS; ++k) {
        if (frame.capturedWhite[k] != 0) {
            drawPieceOn(view, models, static_cast<float>(67 - 10 * k), 0, -85,
                        frame.capturedWhite[k] & 0xFF, onTable);
        }
        if (frame.capturedBlack[k] != 0) {
            drawPieceOn(view, models, static_cast<float>(10 * k - 67), 0, 85,
                        frame.capturedBlack[k] & 0xFF, onTable);
        }
    }
    glTranslatef(0, 8, 0);
    return true;
}

void drawPiece(const ViewState& view, SceneModels& models, float x, float y, float z, int letter) {
    ShadowSurface anySurface;
    anySurface.stencil = haveStencil();
    drawPieceOn(view, models, x, y, z, letter, anySurface);
}

void drawClock(const SceneFrame& frame, SceneModels& models) {
    const ChessClock& clock = frame.chessClock;
    Model& plunger = models.model[PLUNGER_MODEL];

    // The plunger of the side whose face runs stands up; the other is pressed down.
    glTranslatef(0, 0, 17.25f);
    if (frame.whiteRunning == 0) glTranslatef(0, -2, 0);
    plunger.draw();
    if (frame.whiteRunning == 0) glTranslatef(0, 2, 0);
    glTranslatef(0, 0, -17.25f);
    glTranslatef(0, 0, -17.25f);
    if (frame.whiteRunning == 1) glTranslatef(0, -2, 0);
    plunger.draw();
    if (frame.whiteRunning == 1) glTranslatef(0, 2, 0);
    glTranslatef(0, 0, 17.25f);

    glTranslatef(84.5f, 0, 0);
    glTranslatef(0, 0, -8);
    drawHands(models, clock.blackMillis, clock.blackMinutes);
    glTranslatef(0, 0, 16);
    drawHands(models, clock.whiteMillis, clock.whiteMinutes);
    glTranslatef(0, 0, -8);
    glTranslatef(-84.5f, 0, 0);
}
