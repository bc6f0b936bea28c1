#pragma once
// Text forms of the board for tools and tests.

#include "chess/board.h"

#include <string>

// The piece-placement field of FEN: ranks 8 to 1, white in upper case as FEN wants (the board
// keeps white in lower case), digits for runs of empty squares.
std::string placementField(const BoardState& board);
