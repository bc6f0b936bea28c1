#pragma once
// Text forms of the board for tools and tests.

#include "chess/board.h"

#include <string>

// The piece-placement field of FEN: ranks 8 to 1, white in upper case as FEN wants (the board
// keeps white in lower case), digits for runs of empty squares.
std::string placementField(const BoardState& board);

// Sets the board up from a FEN record: placement, side to move and full-move number (castling
// rights, en-passant square and half-move clock are not needed to replay written moves). The
// first move taken afterwards is the set-up side's. False, with the board untouched, when the
// placement is not eight ranks of eight squares or a field is unreadable.
bool setUpPosition(BoardState& board, const char* fen);
