/*
 * Checks how move texts become board changes, from cleaning up a word to ending a game.
 * Table-driven cases set up a position, resolve one text for one side and compare the squares, the
 * pending letters, the mover, and the origin and target. Resolution empties the origin at once but
 * keeps the arriving piece in pending until the next commit, so the expected squares of a plain
 * move show that piece nowhere. Further tests cover the step before it, where a word is stripped
 * and results are spotted, and the step around it, where commitAndAdvance takes texts from the
 * loaded slots.
 */
#include "chess/san.h"
#include "common/inputfile.h"
#include "tests/chess/testboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

using testboard::pendingOf;
using testboard::placementAfterCommit;
using testboard::placementOf;
using testboard::setPlacement;
using testboard::squareName;

namespace {

// Rank 8 comes first, so black's upper case men fill the top two rows and white's lower case men
// the bottom two. It is the standard FEN placement with the case of the letters swapped.
constexpr const char* INITIAL = "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkbnr";
constexpr const char* UNCHANGED = nullptr; // the board must stay as it was
constexpr const char* NOWHERE = "d5";      // where the previous move ended; see resolveCase

// One position, one text and what the resolver must leave behind. Read after and pending together:
// once e4 is resolved from the initial position, e2 is empty in after, e4 is still empty there
// too, and pending is "e4:p".
struct ResolveCase {
    const char* name;
    const char* placement; // this board's letters: white lower case
    bool white;
    const char* text;
    const char* after;   // squares right after the resolution, or UNCHANGED
    // Must follow board index order, as pendingOf builds it, whichever piece is the mover: a white
    // king side castle is "f1:r g1:k", rook first. An empty string means that nothing is pending.
    const char* pending; // "square:letter ..."
    // A promotion keeps the pawn's letter here while pending has the new piece. An unrecognised
    // text gives the pawn letter of the side to move, whereas a recognised piece that is not found
    // gives its own letter: "Ni3" expects p, "Nd4" expects n.
    char mover;
    const char* from;
    const char* to;
    const char* textAfter = nullptr; // the edited move text, when it matters
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResolveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns just the squares; the caller reads pending, mover, origin, target and edited text from
// the same board afterwards. The placement has to be set before resolving, because setPlacement
// also clears pending.
std::string resolveCase(const ResolveCase& c, BoardState& board) {
    setPlacement(board, c.placement);
    // The previous move ended on d5; a text that moves nothing keeps the animation there.
    board.fromRow = 2;
    // Row 0 is rank 8, so row 2, file 2 is c6 and row 3, file 3 is d5. Starting the origin away
    // from the target matters: a case that expects NOWHERE for both shows that the resolver pulled
    // the origin onto d5.
    board.fromFile = 2;
    board.toRow = 3;
    board.toFile = 3;
    // Copies at most MAX_WORD characters and fills the unused ones with zeros, so a shorter text
    // is terminated and nothing of an earlier one remains.
    std::strncpy(board.moveText, c.text, MAX_WORD);
    if (c.white)
        resolveWhiteMove(board);
    else
        resolveBlackMove(board);
    return placementOf(board);
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsOriginTargetAndPendingLetters) {
    const ResolveCase& c = GetParam();
    BoardState board;
    const std::string squares = resolveCase(c, board);
    // UNCHANGED is a null pointer and a std::string cannot be compared with one, so the starting
    // placement takes its place.
    EXPECT_EQ(squares, c.after != UNCHANGED ? c.after : c.placement);
    EXPECT_EQ(pendingOf(board), c.pending);
    EXPECT_EQ(static_cast<char>(board.moverLetter), c.mover);
    EXPECT_EQ(squareName(board.fromRow, board.fromFile), c.from);
    EXPECT_EQ(squareName(board.toRow, board.toFile), c.to);
    // Null makes no claim about the text; it does not say that the text stayed as given.
    if (c.textAfter != nullptr) {
        EXPECT_STREQ(board.moveText, c.textAfter);
    }
}

// GoogleTest needs these names to be unique within a suite instance and made of letters and
// digits, so a new case must not use spaces or dashes in its name.
std::string caseName(const testing::TestParamInfo<ResolveCase>& info) {
    return info.param.name;
}

// Where two pieces of a kind reach the square, the table fixes which one goes. With knights on b8
// and f6, "Nd7" moves the one on f6; "Nbd7" moves the one on b8 and becomes "Nd7". With rooks on
// a4 and h4, "Rd4" takes the one on h4. A captured piece stays in the squares until the commit
// replaces it, like the P on d5 after "ed5". A pawn taken en passant goes at once, since no
// arriving piece will land on its square.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Resolve,
    testing::Values(
        ResolveCase{"WhitePawnDoubleStep", INITIAL, true, "e4",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppp1ppp/rnbqkbnr", "e4:p", 'p', "e2", "e4"},
        ResolveCase{"BlackPawnDoubleStep", INITIAL, false, "d5",
                    "RNBQKBNR/PPP1PPPP/8/8/8/8/pppppppp/rnbqkbnr", "d5:P", 'P', "d7", "d5"},
        ResolveCase{"WhiteKnight", INITIAL, true, "Nf3",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkb1r", "f3:n", 'n', "g1", "f3"},
        ResolveCase{"KnightByFile", "1N2K3/8/5N2/8/8/8/8/4k3", false, "Nbd7",
                    "4K3/8/5N2/8/8/8/8/4k3", "d7:N", 'N', "b8", "d7", "Nd7"},
        ResolveCase{"KnightLastCandidateMoves", "1N2K3/8/5N2/8/8/8/8/4k3", false, "Nd7",
                    "1N2K3/8/8/8/8/8/8/4k3", "d7:N", 'N', "f6", "d7"},
        ResolveCase{"RookByFile", "4K3/8/8/8/8/8/4p3/r4rk1", true, "Rfe1", "4K3/8/8/8/8/8/4p3/r5k1",
                    "e1:r", 'r', "f1", "e1", "Re1"},
        ResolveCase{"RookLastDirectionUntested", "4K3/8/8/8/8/8/4p3/r4rk1", true, "Rae1",
                    "4K3/8/8/8/8/8/4p3/5rk1", "e1:r", 'r', "a1", "e1"},
        ResolveCase{"RookEarlierDirectionWins", "4K3/8/8/8/r6r/8/8/4k3", true, "Rd4",
                    "4K3/8/8/8/r7/8/8/4k3", "d4:r", 'r', "h4", "d4"},
        ResolveCase{"RookByRank", "4K3/8/8/8/8/r7/8/r3k3", true, "R3a2", "4K3/8/8/8/8/8/8/r3k3",
                    "a2:r", 'r', "a3", "a2", "Ra2"},
        ResolveCase{"PawnCapture", "4K3/8/8/3P4/4p3/8/8/4k3", true, "ed5", "4K3/8/8/3P4/8/8/8/4k3",
                    "d5:p", 'p', "e4", "d5"},
        ResolveCase{"WhiteEnPassant", "4K3/8/8/3Pp3/8/8/8/4k3", true, "ed6", "4K3/8/8/8/8/8/8/4k3",
                    "d6:p", 'p', "e5", "d6"},
        ResolveCase{"BlackEnPassant", "4K3/8/8/8/3Pp3/8/8/4k3", false, "de3", "4K3/8/8/8/8/8/8/4k3",
                    "e3:P", 'P', "d4", "e3"},
        ResolveCase{"Promotion", "3K4/4p3/8/8/8/8/8/4k3", true, "e8=Q", "3K4/8/8/8/8/8/8/4k3",
                    "e8:q", 'p', "e7", "e8", "e8"},
        ResolveCase{"PromotionWithoutEquals", "3K4/4p3/8/8/8/8/8/4k3", true, "e8Q",
                    "3K4/8/8/8/8/8/8/4k3", "e8:q", 'p', "e7", "e8"},
        ResolveCase{"PromotionCapture", "3K1R2/4p3/8/8/8/8/8/4k3", true, "ef8=N",
                    "3K1R2/8/8/8/8/8/8/4k3", "f8:n", 'p', "e7", "f8", "ef8"},
        ResolveCase{"BlackPromotion", "4K3/8/8/8/8/8/3P4/k7", false, "d1=Q", "4K3/8/8/8/8/8/8/k7",
                    "d1:Q", 'P', "d2", "d1"},
        ResolveCase{"BlackQueenSideCastle", INITIAL, false, "O-O-O",
                    "1NBQ1BNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkbnr", "c8:K d8:R", 'K', "e8", "c8"},
        ResolveCase{"WhiteKingSideCastle", INITIAL, true, "O-O",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbq1bn1", "f1:r g1:k", 'k', "e1", "g1"},
        ResolveCase{"KingSideCastleWithZeros", INITIAL, true, "0-0",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbq1bn1", "f1:r g1:k", 'k', "e1", "g1"},
        ResolveCase{"QueenSideCastleWithZeros", INITIAL, false, "0-0-0",
                    "1NBQ1BNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkbnr", "c8:K d8:R", 'K', "e8", "c8"},
        ResolveCase{"King", "4K3/8/8/8/8/8/8/4k3", true, "Kd2", "4K3/8/8/8/8/8/8/8", "d2:k", 'k',
                    "e1", "d2"},
        ResolveCase{"BishopLastDirection", "2B1K3/8/8/8/8/8/8/4k3", false, "Bg4",
                    "4K3/8/8/8/8/8/8/4k3", "g4:B", 'B', "c8", "g4"}),
    caseName);

// Two pieces of one kind fit; the one pinned to its own king stays.
INSTANTIATE_TEST_SUITE_P(
    Pins, Resolve,
    testing::Values(ResolveCase{"PinnedKnightStays", "K7/8/8/8/8/2n5/8/3R2nk", true, "Ne2",
                                "K7/8/8/8/8/8/8/3R2nk", "e2:n", 'n', "c3", "e2"},
                    ResolveCase{"UnpinnedLastKnightMoves", "K7/8/8/8/8/2n5/8/6nk", true, "Ne2",
                                "K7/8/8/8/8/2n5/8/7k", "e2:n", 'n', "g1", "e2"},
                    ResolveCase{"OwnRookDoesNotPin", "K7/8/8/8/8/2n5/8/3r2nk", true, "Ne2",
                                "K7/8/8/8/8/2n5/8/3r3k", "e2:n", 'n', "g1", "e2"},
                    ResolveCase{"BlockedLineDoesNotPin", "K7/8/8/8/8/2n5/8/3Rb1nk", true, "Ne2",
                                "K7/8/8/8/8/2n5/8/3Rb2k", "e2:n", 'n', "g1", "e2"},
                    ResolveCase{"LonePinnedKnightStillMoves", "K7/8/8/8/8/8/8/3R2nk", true, "Ne2",
                                "K7/8/8/8/8/8/8/3R3k", "e2:n", 'n', "g1", "e2"},
                    ResolveCase{"RookPinnedByBishop", "K4r2/8/8/2B5/8/8/5r2/6k1", true, "Rf5",
                                "K7/8/8/2B5/8/8/5r2/6k1", "f5:r", 'r', "f8", "f5"},
                    ResolveCase{"RookWithoutPinFirstDirection", "K4r2/8/8/8/8/8/5r2/6k1", true,
                                "Rf5", "K4r2/8/8/8/8/8/8/6k1", "f5:r", 'r', "f2", "f5"},
                    ResolveCase{"PinnedRookMovesAlongItsLine", "4R2K/8/8/r7/8/8/4r3/4k3", true,
                                "Re5", "4R2K/8/8/r7/8/8/8/4k3", "e5:r", 'r', "e2", "e5"},
                    ResolveCase{"BlackBishopPinnedByRook", "5r1k/1B6/8/8/8/5B2/8/5K2", false, "Bd5",
                                "5r1k/8/8/8/8/5B2/8/5K2", "d5:B", 'B', "b7", "d5"},
                    ResolveCase{"BlackBishopWithoutPin", "7k/1B6/8/8/8/5B2/8/5K2", false, "Bd5",
                                "7k/1B6/8/8/8/8/8/5K2", "d5:B", 'B', "f3", "d5"}),
    caseName);

// Queens on e4 and h4 both reach e1, and a plain "Qe1" takes the one on e4. So "Qh4e1" moving the
// h4 queen proves that the origin in the text was used. The origin is then cut out of the text,
// which leaves "Qe1".
INSTANTIATE_TEST_SUITE_P(
    FullOriginSquare, Resolve,
    testing::Values(ResolveCase{"QueenFromH4", "7K/8/8/8/4q2q/8/8/k7", true, "Qh4e1",
                                "7K/8/8/8/4q3/8/8/k7", "e1:q", 'q', "h4", "e1", "Qe1"},
                    ResolveCase{"QueenBySearchOrder", "7K/8/8/8/4q2q/8/8/k7", true, "Qe1",
                                "7K/8/8/8/7q/8/8/k7", "e1:q", 'q', "e4", "e1"},
                    ResolveCase{"BlackRookFromA8", "R3K2R/8/8/8/R7/8/8/4k3", false, "Ra8a6",
                                "4K2R/8/8/8/R7/8/8/4k3", "a6:R", 'R', "a8", "a6", "Ra6"}),
    caseName);

// One or two marks at the end do not hinder the resolution, be it after a square, a promotion
// letter or a castle. Three are too many: "e4!!!" counts as unrecognised and leaves the board
// alone.
INSTANTIATE_TEST_SUITE_P(
    QualityMarks, Resolve,
    testing::Values(
        ResolveCase{"Good", INITIAL, true, "e4!", "RNBQKBNR/PPPPPPPP/8/8/8/8/pppp1ppp/rnbqkbnr",
                    "e4:p", 'p', "e2", "e4"},
        ResolveCase{"Dubious", INITIAL, true, "Nf3?!",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkb1r", "f3:n", 'n', "g1", "f3"},
        ResolveCase{"BrilliantPromotion", "3K4/4p3/8/8/8/8/8/4k3", true, "e8=Q!!",
                    "3K4/8/8/8/8/8/8/4k3", "e8:q", 'p', "e7", "e8"},
        ResolveCase{"InterestingCastle", INITIAL, true, "O-O!?",
                    "RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbq1bn1", "f1:r g1:k", 'k', "e1", "g1"},
        ResolveCase{"BlunderWithFile", "1N2K3/8/5N2/8/8/8/8/4k3", false, "Nbd7??",
                    "4K3/8/5N2/8/8/8/8/4k3", "d7:N", 'N', "b8", "d7"},
        ResolveCase{"MistakeCapture", "4K3/8/8/3P4/4p3/8/8/4k3", true, "ed5?",
                    "4K3/8/8/3P4/8/8/8/4k3", "d5:p", 'p', "e4", "d5"},
        ResolveCase{"ThreeMarksAreNoMark", INITIAL, true, "e4!!!", UNCHANGED, "", 'p', NOWHERE,
                    NOWHERE}),
    caseName);

// The piece is not where the text says: nothing is emptied and nothing placed.
INSTANTIATE_TEST_SUITE_P(
    PieceNotFound, Resolve,
    testing::Values(
        ResolveCase{"KnightMissing", INITIAL, true, "Nd4", UNCHANGED, "", 'n', NOWHERE, NOWHERE},
        ResolveCase{"RookBlocked", "4K3/8/8/8/8/8/4p3/r1b2rk1", true, "Rae1", UNCHANGED, "", 'r',
                    NOWHERE, NOWHERE},
        ResolveCase{"KingFarAway", INITIAL, true, "Ke3", UNCHANGED, "", 'k', NOWHERE, NOWHERE},
        ResolveCase{"NoPawnOnFile", "4K3/8/8/8/8/8/8/4k3", true, "a4", UNCHANGED, "", 'p', NOWHERE,
                    NOWHERE},
        ResolveCase{"BlackWalkEndsAtRowOne", "4P3/8/8/8/8/8/8/4k3", false, "e7", UNCHANGED, "", 'P',
                    NOWHERE, NOWHERE},
        ResolveCase{"WhiteOwnPieceOnWrongFile", "4K3/8/8/8/8/8/8/r3k3", true, "Rbd1", UNCHANGED, "",
                    'r', NOWHERE, NOWHERE}),
    caseName);

// Texts that name no square of the board, or that are no move at all.
INSTANTIATE_TEST_SUITE_P(
    Unrecognised, Resolve,
    testing::Values(
        ResolveCase{"RankNine", INITIAL, true, "e9", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"RankZero", INITIAL, true, "a0", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"FileI", INITIAL, true, "i4", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"NullMove", INITIAL, true, "--", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"CaptureOntoFileI", INITIAL, true, "hi3", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"KnightOffBoard", INITIAL, true, "Ni3", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"QueenOffBoard", INITIAL, true, "Qa9", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"WhiteCaptureOntoFirstRank", "4K3/8/8/8/8/8/8/4k3", true, "ed1", UNCHANGED, "",
                    'p', NOWHERE, NOWHERE},
        ResolveCase{"BlackCaptureOntoEighthRank", "4K3/8/8/8/8/8/8/4k3", false, "ed8", UNCHANGED,
                    "", 'P', NOWHERE, NOWHERE},
        ResolveCase{"Asterisk", INITIAL, true, "*", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"Empty", INITIAL, true, "", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"PawnLetter", INITIAL, true, "Pe4", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"UnclassifiedCapture", INITIAL, true, "exd5", UNCHANGED, "", 'p', NOWHERE,
                    NOWHERE},
        ResolveCase{"Comment", INITIAL, true, "{good}", UNCHANGED, "", 'p', NOWHERE, NOWHERE},
        ResolveCase{"TwoDots", INITIAL, false, "..", UNCHANGED, "", 'P', NOWHERE, NOWHERE},
        ResolveCase{"PromotionOffBoard", INITIAL, true, "e9=Q", UNCHANGED, "", 'p', NOWHERE,
                    NOWHERE}),
    caseName);

// The longest word the buffer takes: MAX_WORD letters, then the terminator at index MAX_WORD. It
// starts with a file letter like a pawn move, yet squares and pending must stay as they were.
TEST(ResolveLongText, NinetyNineCharactersTouchNothing) {
    BoardState board;
    resetBoard(board);
    std::memset(board.moveText, 'a', MAX_WORD);
    board.moveText[MAX_WORD] = '\0';
    resolveWhiteMove(board);
    EXPECT_EQ(placementOf(board),
              testboard::swapCase("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    EXPECT_EQ(pendingOf(board), "");
}

struct ClassifyCase {
    const char* text;
    const char* after;
    // 2 for a result word, 0 for any other.
    int16 gameOver;
};

class Classify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, StripsMarksAndSpotsResults) {
    BoardState board;
    std::strncpy(board.moveText, GetParam().text, MAX_WORD);
    // Called with 0 and no file, the function returns false even for a result word.
    // ClassifyFromFile covers the call that reads on.
    EXPECT_FALSE(classifyMoveText(board, 0, nullptr));
    EXPECT_STREQ(board.moveText, GetParam().after);
    EXPECT_EQ(board.gameOver, GetParam().gameOver);
}

// Captures, checks and a closing "ep" are stripped, but ! and ? stay, because the resolver deals
// with them. "ep" alone is kept: "exp" loses its x and ends as "ep", while "Rep" becomes "R". A
// result has to be written as such: "1-0+" is cut down to "1-0" but does not end the game, and
// "0-0" is a castle.
INSTANTIATE_TEST_SUITE_P(
    Words, Classify,
    testing::Values(ClassifyCase{"Nxe5+", "Ne5", 0}, ClassifyCase{"Qxf7#", "Qf7", 0},
                    ClassifyCase{"Qh4xe1+", "Qh4e1", 0}, ClassifyCase{"exd6ep", "ed6", 0},
                    ClassifyCase{"exd6e.p.", "ed6e.p.", 0}, ClassifyCase{"e4!", "e4!", 0},
                    ClassifyCase{"exp", "ep", 0}, ClassifyCase{"Rep", "R", 0},
                    ClassifyCase{"12.", "12.", 0}, ClassifyCase{"1-0", "1-0", 2},
                    ClassifyCase{"0-1", "0-1", 2}, ClassifyCase{"1/2-1/2", "1/2-1/2", 2},
                    ClassifyCase{"1/2", "1/2", 2}, ClassifyCase{"*", "*", 2},
                    ClassifyCase{"1-0+", "1-0", 0}, ClassifyCase{"0-0", "0-0", 0}));

class ClassifyFromFile : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from sharing one file.
        path = std::filesystem::temp_directory_path() /
               ("classify-" + std::to_string(getpid()) + ".pgn");
    }
    void TearDown() override { std::filesystem::remove(path); }
    // Replaces the whole file, so the cases of a loop do not mix. Binary mode keeps "\r\n" as
    // written. A failed assertion leaves this helper but not the test that called it.
    void write(const std::string& text) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::filesystem::path path;
};

TEST_F(ClassifyFromFile, ResultWordSkipsWhiteSpaceAndReportsTheEnd) {
    struct Case {
        const char* file;
        bool atEnd;
        const char* next; // the word after the skip, when there is one
    };
    for (const Case& c : {Case{"1-0 \r\n\t\n", true, nullptr}, Case{"1-0", true, nullptr},
                          Case{"1-0\n\n[Event", false, "[Event"}, Case{"e4  \n e5", false, "e5"}}) {
        SCOPED_TRACE(c.file);
        write(c.file);
        InputFile in;
        ASSERT_TRUE(openInput(in, path.c_str()));
        BoardState board;
        ASSERT_TRUE(readWord(in, board.moveText, MAX_WORD));
        // True means that nothing but white space followed the result. In "1-0\n\n[Event" the skip
        // has to stop before the bracket without using it up, or the next word would read "Event".
        // "e4" is no result, so the call reports false although white space follows.
        EXPECT_EQ(classifyMoveText(board, 1, &in), c.atEnd);
        if (c.next != nullptr) {
            char word[TEXT_SIZE];
            ASSERT_TRUE(readWord(in, word, MAX_WORD));
            EXPECT_STREQ(word, c.next);
        }
        closeInput(in);
    }
}

// The move takers read only the slots the load filled.
TEST(MoveTakers, GameWithoutResultEndsAfterItsLastWord) {
    BoardState board;
    resetBoard(board);
    board.moveTexts.assign(8, MoveSlot{});
    std::strcpy(board.moveTexts[0].data(), "e4");
    std::strcpy(board.moveTexts[1].data(), "e5"); // left by an earlier, longer game
    // Eight slots exist but one counts as loaded, so the e5 in the second must be passed over.
    board.loadedSlots = 1;

    commitAndAdvance(board);
    EXPECT_EQ(pendingOf(board), "e4:p");
    // The first call left e4 pending. This one commits it, finds no further loaded slot and ends
    // the game.
    commitAndAdvance(board);
    EXPECT_EQ(board.gameOver, 2);
    // One move was taken in the two calls, so the side changed once, from 1 to 0. Ending the game
    // does not change it again.
    EXPECT_EQ(board.sideToMove, 0);
    // Row 4, file 4 is e4 and row 1, file 4 is e7, as rows count down from rank 8.
    EXPECT_EQ(board.squares[squareIndex(4, 4)], 'p');
    EXPECT_EQ(board.squares[squareIndex(1, 4)], 'P'); // the stale e5 was not played
    EXPECT_EQ(pendingOf(board), "");
}

TEST(MoveTakers, SlotsBeyondTheBlockEndTheGame) {
    BoardState board;
    resetBoard(board);
    // The number of slots that exist must limit the reading too, not loadedSlots alone.
    board.loadedSlots = 5; // more than the block holds
    commitAndAdvance(board);
    EXPECT_EQ(board.gameOver, 2);
    // Lays pending over the squares, so a move taken by mistake would show up even before its
    // commit.
    EXPECT_EQ(placementAfterCommit(board),
              testboard::swapCase("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
}

TEST(MoveTakers, MarksStayInTheStoredSlot) {
    BoardState board;
    resetBoard(board);
    board.moveTexts.assign(2, MoveSlot{});
    std::strcpy(board.moveTexts[0].data(), "e4!?");
    board.loadedSlots = 2;
    // Resolving works on board.moveText and may shorten it; the slot has to keep the text as it
    // was loaded.
    commitAndAdvance(board);
    EXPECT_EQ(pendingOf(board), "e4:p");
    EXPECT_STREQ(board.moveTexts[0].data(), "e4!?");
}

TEST(MoveTakers, ResultWordEndsTheGameWithoutResolving) {
    for (const char* result : {"1-0", "0-1", "1/2-1/2", "1/2"}) {
        SCOPED_TRACE(result);
        BoardState board;
        resetBoard(board);
        board.moveTexts.assign(2, MoveSlot{});
        std::strcpy(board.moveTexts[0].data(), result);
        board.loadedSlots = 1;
        // Set to a row that a resolved move would overwrite, so finding 6 afterwards shows that no
        // target was written.
        board.toRow = 6;
        commitAndAdvance(board);
        EXPECT_EQ(board.gameOver, 2);
        // Side 1 and move 1 are what resetBoard set: a result word uses up no turn.
        EXPECT_EQ(board.sideToMove, 1);
        EXPECT_EQ(board.moveNumber, 1);
        EXPECT_EQ(board.toRow, 6);
        EXPECT_EQ(pendingOf(board), "");
    }
}

} // namespace
