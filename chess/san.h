#pragma once
// Standard Algebraic Notation: classifying a move word and resolving it to origin and target.

#include "chess/board.h"

struct InputFile;

void takeWhiteMove(BoardState& board);
void takeBlackMove(BoardState& board);

// Mode 0: called by the move takers (file unused). Mode 1: called by the game-file reader right
// after a word was read into board.moveText; after a result word it skips the white space that
// follows in `file`. True when, in mode 1, that skip met the end of the file.
bool classifyMoveText(BoardState& board, int mode, InputFile* file);

// The words that end a game: "1-0", "0-1", "1/2-1/2", "1/2" and "*".
bool isResultText(const char* text);

void resolveWhiteMove(BoardState& board);
void resolveBlackMove(BoardState& board);
