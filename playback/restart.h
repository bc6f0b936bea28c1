#pragma once
// Game selection and restart.

#include "playback/playback.h"

// Numbers and loads the next game, wrapping after the last.
void selectNextGame(GameLibrary& library, GameRecord& record, BoardState& board);
// Loads the next game and puts board, clock faces and animation back to their start values.
// The caller holds the playback lock.
void restartPlayback(Playback& playback);
