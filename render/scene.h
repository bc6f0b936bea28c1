#pragma once
// The scene: GL set-up and start state, one frame, one piece with its shadow, the tournament clock.

#include "playback/playback.h"
#include "render/model.h"

// Once, with the GL context current, the projection set and the model-view matrix at identity,
// before the timer starts. Scans playback.library.fileName as the caller left it ("Korvana.pgn"
// by default), sets the animation constants and the start view, restarts playback with game
// library.firstGame (taking playback.lock for that; the caller must not hold it), makes every
// model's textures (under models.dataRoot) and display lists and sets the GL state the frame
// relies on. `progress` hears from the pass; when it stops the pass, nothing else is set up
// (library.stopped). Always true.
bool setUpScene(Playback& playback, SceneModels& models, const IndexProgress& progress = {});

// What one frame draws, copied from the shared records under the playback lock so that the frame
// is drawn without it and the 1 ms timer keeps its pace however long drawing takes. A local of
// the main thread; a few hundred bytes.
struct SceneFrame {
    ViewState view;                              // as the keys and the timer left it
    char squares[SQUARE_COUNT] = {};             // board letters by index; ' ' empty
    int16 capturedWhite[CAPTURE_SLOTS] = {};     // white letters taken, in order; 0 = unused
    int16 capturedBlack[CAPTURE_SLOTS] = {};     // black letters taken, in order; 0 = unused
    int16 moverLetter = 'p';                     // board letter of the piece in flight
    int16 whiteRunning = 1;                      // clock face that runs: 1 white's, 0 black's
    int16 gameOver = 0;                          // 0 in play: the piece in flight is drawn
    int16 pieceMoving = 0;                       // 1 while the move under way carries a piece
    float pieceX = 0, pieceZ = 0, pieceLift = 0; // the piece in flight, scene units
    ChessClock chessClock;                       // after this frame's clock update
};

// Takes playback.lock (the caller must not hold it), advances the running clock face when the
// table is shown, and copies what the frame draws into `frame`.
void takeSceneFrame(Playback& playback, SceneFrame& frame);

// One whole frame from `frame`; needs no lock. Always true.
bool drawSceneFrame(const SceneFrame& frame, SceneModels& models);

// takeSceneFrame, then drawSceneFrame. The caller must not hold playback.lock. Always true.
bool drawScene(Playback& playback, SceneModels& models);

// The model of board letter `letter` at (x, y, z) from the current frame, with its flattened
// shadow, when the view asks for one, on the caller's level wherever a surface that takes
// shadows (the board or the table, as drawScene marks them) shows; other letters draw nothing.
// drawScene puts the shadows of its pieces on the board's and the table's tops. Leaves the
// transformation as it found it.
void drawPiece(const ViewState& view, SceneModels& models, float x, float y, float z, int letter);

// Draws both plungers and all four hands of the clock in `frame`, in the frame of the clock
// body. Leaves the transformation as it found it.
void drawClock(const SceneFrame& frame, SceneModels& models);
