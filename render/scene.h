#pragma once
// The scene: GL set-up and start state, one frame, one piece with its shadow, the tournament clock.

#include "playback/playback.h"
#include "render/model.h"

// Once, with the GL context current, the projection set and the model-view matrix at identity,
// before the timer starts. Scans playback.library.fileName as the caller left it ("Korvana.pgn"
// by default), sets the animation constants and the start view, restarts playback with game
// library.firstGame (taking playback.lock for that; the caller must not hold it), makes every
// model's textures (under models.dataRoot) and display lists and sets the GL state the frame
// relies on. Always true.
bool setUpScene(Playback& playback, SceneModels& models);

// One whole frame from the current records. The caller holds playback.lock from before this
// call until it returns. Always true.
bool drawScene(Playback& playback, SceneModels& models);

// The model of board letter `letter` at (x, y, z) from the current frame, with its flattened
// shadow on the caller's level when the view asks for one; other letters draw nothing. Leaves
// the transformation as it found it.
void drawPiece(Playback& playback, SceneModels& models, float x, float y, float z, int letter);

// Advances the running clock face and draws both plungers and all four hands, in the frame of
// the clock body. Leaves the transformation as it found it.
void drawClock(Playback& playback, SceneModels& models);
