#include "chess/board.h"
#include "chess/fen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PlacementCase {
    const char* name;
    const char* squares; // 64 board letters, row 0 (rank 8) first
    const char* field;
};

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
    std::memcpy(board.squares, GetParam().squares, SQUARE_COUNT);
    EXPECT_EQ(placementField(board), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Fen, Placement, testing::ValuesIn(placementCases),
                         [](const testing::TestParamInfo<PlacementCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
