#pragma once
// Game selection and restart.

#include "playback/playback.h"

// Numbers and loads the next game, wrapping after the last.
void selectNextGame(GameLibrary& library, GameRecord& record, BoardState& board);
// Numbers and loads game `number` (1-based); a number past the last game or below 1 takes the
// first.
void selectGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 number);
// The number of the game before the loaded one, wrapping from the first to the last.
int32 previousGameNumber(const GameLibrary& library, const GameRecord& record);

// Loads the next game and puts board, clock faces and animation back to their start values.
// The caller holds the playback lock.
void restartPlayback(Playback& playback);
// The same with game `number` (selectGame's rules): the one before, or this one from its start.
// The pace and the pause stay as they are.
void restartPlaybackWith(Playback& playback, int32 number);
