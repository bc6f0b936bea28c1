// A loaded game replayed on the board alone, from the restart to its result word.
#include "chess/board.h"
#include "pgn/library.h"
#include "tests/chess/testboard.h"
#include "tests/pgn/pgnfiles.h"

#include <gtest/gtest.h>

#include <string>

using pgnfiles::game;
using testboard::placementOf;
using testboard::swapCase;

namespace {

using Replay = pgnfiles::PgnFolder;

// Plays the loaded game the way the timer does, one commitAndAdvance per landing.
int playToTheEnd(BoardState& board) {
    resetBoard(board);
    int moves = 0;
    for (; moves < 1000; ++moves) {
        commitAndAdvance(board);
        if (board.gameOver != 0) break;
    }
    return moves;
}

std::string taken(const int16* list) {
    std::string out;
    for (int i = 0; i < CAPTURE_SLOTS; ++i)
        if (list[i] != 0) out += static_cast<char>(list[i]);
    return out;
}

// En passant, captures, castling short on both sides, a quality mark and a check sign.
const std::string SHORT_GAME =
    game("Short", "1. e4 Nf6 2. e5 d5 3. exd6 exd6 4. Nf3 Be7 5. Bc4! O-O "
                  "6. O-O Bg4 7. d4 Bxf3 8. Qxf3 Qd7 9. Re1+ Kh8 1-0");

TEST_F(Replay, ShortGameEndsInTheExpectedPosition) {
    writeGameFile(game("First", "1. d4 d5 1/2-1/2") + SHORT_GAME);
    ASSERT_TRUE(openLibrary(library, record, board));
    record.gameNumber = 2;
    loadGame(library, record, board, 1);

    EXPECT_EQ(playToTheEnd(board), 18);
    EXPECT_EQ(placementOf(board), swapCase("rn3r1k/pppqbppp/3p1n2/8/2BP4/5Q2/PPP2PPP/RNB1R1K1"));
    EXPECT_EQ(taken(board.capturedWhite), "pn"); // the pawn taken en passant is not listed
    EXPECT_EQ(taken(board.capturedBlack), "B");
    EXPECT_EQ(board.moveNumber, 10);
}

TEST_F(Replay, GameWithoutResultStopsAfterItsLastMove) {
    writeGameFile(SHORT_GAME + game("Unfinished", "1. e4 e5 2. Nf3"));
    ASSERT_TRUE(openLibrary(library, record, board));
    loadGame(library, record, board, 0); // fills the slots far beyond the short game's end
    loadGame(library, record, board, 1);

    EXPECT_EQ(playToTheEnd(board), 3);
    EXPECT_EQ(placementOf(board), swapCase("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R"));
}

} // namespace
