/*
 * Checks both directions between the board and FEN: placementField writes the squares as a
 * placement field, and setUpPosition reads a FEN into the board, side to move and move counters.
 * Both are driven by tables of cases. The board keeps White in lower case and FEN in upper case,
 * so each direction must swap the case.
 */
#include "chess/board.h"
#include "chess/fen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct PlacementCase {
    const char* name;
    const char* squares; // 64 board letters, row 0 (rank 8) first
    const char* field;
};

// Runs of empty squares become one digit and end with the rank: in CornersAndGaps the first row,
// K, six blanks and k, gives "k6K", and the last gives "3p3P".
const PlacementCase placementCases[] = {
    {"InitialPosition", "RNBQKBNRPPPPPPPP                                pppppppprnbqkbnr",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
    {"EmptyBoard", "                                                                ",
     "8/8/8/8/8/8/8/8"},
    // a8 black king, h8 white king, d1 black pawn, h1 white pawn
    {"CornersAndGaps",
     "K      k"
     "        "
     "        "
     "        "
     "        "
     "        "
     "        "
     "   P   p",
     "k6K/8/8/8/8/8/8/3p3P"},
    {"NonPieceBytesCountAsEmpty",
     "x??????.                                                        ", "8/8/8/8/8/8/8/8"},
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, WritesRanksEightToOneWithWhiteInUpperCase) {
    BoardState board;
    // Copies exactly the 64 letters and leaves out the literal's terminator.
    std::memcpy(board.squares, GetParam().squares, SQUARE_COUNT);
    EXPECT_EQ(placementField(board), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Fen, Placement, testing::ValuesIn(placementCases),
                         [](const testing::TestParamInfo<PlacementCase>& param) {
                             return std::string(param.param.name);
                         });

// In rejected cases the three numbers are not looked at.
struct SetUpCase {
    const char* name;
    const char* fen;
    bool accepted;
    int16 sideToMove, moveNumber; // as the takers expect them before the first take
    int32 firstPly;
};

// Taking a White move raises the move number, so White at move 24 starts from 23, with 2 * 23 = 46
// plies before it. Black at move 30 keeps 30, as White's half is done: 2 * 29 + 1 = 59.
const SetUpCase setUpCases[] = {
    {"WhiteToMoveAtOne", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 0, 0, 0},
    {"BlackToMoveAtThirty", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 30", true, 1, 30, 59},
    {"WhiteToMoveAtTwentyFour", "4k3/8/8/8/8/8/4P3/4K3 w - - 3 24", true, 0, 23, 46},
    {"MoveNumberZeroIsOne", "4k3/8/8/8/8/8/8/4K3 w - - 1 0", true, 0, 0, 0},
    {"PlacementOnly", "4k3/8/8/8/8/8/8/4K3", true, 0, 0, 0},
    {"NineFiles", "4k4/8/8/8/8/8/8/4K3 w - - 0 1", false, 0, 0, 0},
    {"SevenRanks", "4k3/8/8/8/8/8/4K3 w - - 0 1", false, 0, 0, 0},
    {"UnknownLetter", "4k3/8/8/8/8/8/8/4X3 w - - 0 1", false, 0, 0, 0},
    {"UnknownSide", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", false, 0, 0, 0},
    {"Empty", "", false, 0, 0, 0},
};

class SetUp : public testing::TestWithParam<SetUpCase> {};

TEST_P(SetUp, PlacementSideAndMoveNumber) {
    const SetUpCase& c = GetParam();
    BoardState board;
    resetBoard(board);
    const std::string before(board.squares, SQUARE_COUNT);
    // ASSERT stops the case here on a wrong verdict, so the checks below run only when the verdict
    // is the expected one.
    ASSERT_EQ(setUpPosition(board, c.fen), c.accepted);
    if (!c.accepted) {
        // A refused FEN must leave the squares as they were, even when the fault is in its last
        // rank, as in UnknownLetter.
        EXPECT_EQ(std::string(board.squares, SQUARE_COUNT), before);
        return;
    }
    const std::string fen = c.fen;
    // Without a space, as in PlacementOnly, find gives npos and substr keeps the whole text.
    EXPECT_EQ(placementField(board), fen.substr(0, fen.find(' ')));
    EXPECT_EQ(board.sideToMove, c.sideToMove);
    EXPECT_EQ(board.moveNumber, c.moveNumber);
    EXPECT_EQ(board.firstPly, c.firstPly);
}

INSTANTIATE_TEST_SUITE_P(Fen, SetUp, testing::ValuesIn(setUpCases),
                         [](const testing::TestParamInfo<SetUpCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
