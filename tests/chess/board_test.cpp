/*
 * Checks the cycle a game runs through: resetBoard puts the start position, then each
 * commitAndAdvance writes the pending squares of the move under way, lists what stood there, and
 * takes the next stored word, whose move stays pending until the following call. The tests that
 * commit therefore set up in a fixed order: reset, placement or pending squares, stored words,
 * then the commits. Board letters are lower case for White and upper case for Black, the reverse
 * of FEN, and the placement strings here use the board's case too.
 */
#include "chess/board.h"
#include "chess/san.h"
#include "tests/chess/testboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

using testboard::pendingOf;
using testboard::placementOf;
using testboard::setPlacement;

namespace {

// Reads a file letter and a rank digit. Row 0 is rank 8, so "e1" gives row 7 and file 4, index 60.
// Only the first two characters count, so setPending can pass a pointer into the middle of its
// list.
int at(const char* name) {
    return squareIndex('8' - name[1], name[0] - 'a');
}

// A board whose game has `words` stored in its slots, as a load would leave them.
void storeWords(BoardState& board, std::initializer_list<const char*> words) {
    // The four spare slots stay empty, so a read just past the last word stays inside the vector
    // and finds no text there.
    board.moveTexts.assign(words.size() + 4, MoveSlot{});
    int slot = 0;
    for (const char* word : words) std::strncpy(board.moveTexts[slot++].data(), word, MAX_WORD);
    board.loadedSlots = slot;
}

// Each field checked below first gets a value other than the expected one, so that a field the
// reset leaves alone makes the test fail.
TEST(ResetBoard, PutsTheInitialPositionAndClearsTheGame) {
    BoardState board;
    setPlacement(board, "8/8/8/3k4/8/8/8/4K3");
    board.pending[5] = 'q';
    board.capturedWhite[3] = 'p';
    board.capturedWhiteCount = 4;
    board.capturedBlack[15] = 'Q';
    board.capturedBlackCount = 16;
    board.moveNumber = 40;
    board.sideToMove = 1;
    board.gameOver = 2;
    board.moverIsWhite = 0;
    board.whiteRunning = 0;

    resetBoard(board);

    EXPECT_EQ(std::string(board.squares, 8), "RNBQKBNR");
    EXPECT_EQ(std::string(board.squares + 8, 8), "PPPPPPPP");
    EXPECT_EQ(std::string(board.squares + 16, 32), std::string(32, ' '));
    EXPECT_EQ(std::string(board.squares + 48, 8), "pppppppp");
    EXPECT_EQ(std::string(board.squares + 56, 8), "rnbqkbnr");
    EXPECT_EQ(board.squares[60], 'k');
    EXPECT_EQ(pendingOf(board), "");
    for (int i = 0; i < CAPTURE_SLOTS; ++i) {
        EXPECT_EQ(board.capturedWhite[i], 0);
        EXPECT_EQ(board.capturedBlack[i], 0);
    }
    EXPECT_EQ(board.capturedWhiteCount, 0);
    EXPECT_EQ(board.capturedBlackCount, 0);
    EXPECT_EQ(board.moveNumber, 0);
    EXPECT_EQ(board.sideToMove, 0);
    EXPECT_EQ(board.gameOver, 0);
    EXPECT_EQ(board.moverIsWhite, 1);
    EXPECT_EQ(board.whiteRunning, 1);
}

// One commit: the board and pending squares before it, the board and both capture lists after it.
// An empty list is "".
struct CommitCase {
    const char* name;
    const char* placement;  // before the commit
    const char* pending;    // "square:letter ..." of the move under way
    const char* after;      // placement after the commit
    const char* takenWhite; // letters in capturedWhite afterwards
    const char* takenBlack;
};

// GoogleTest finds this overload by argument type and prints the case name on failure instead of
// the bytes of the struct.
void PrintTo(const CommitCase& c, std::ostream* os) {
    *os << c.name;
}

// Each entry takes four characters: in "g1:k f1:r" the square is at offset 0 and the letter at
// offset 3, then the pointer moves on to the space before f1. A shorter entry would be read past
// its end.
void setPending(BoardState& board, const char* list) {
    for (const char* p = list; *p != '\0';) {
        while (*p == ' ') ++p;
        // Spaces at the end of the list lead here; without this check the terminator would be
        // taken for a square name.
        if (*p == '\0') break;
        board.pending[at(p)] = p[3];
        p += 4;
    }
}

// Joins the used slots in order. Zero marks an unused slot and is skipped, so the result can be
// compared with a plain string.
std::string taken(const int16* list) {
    std::string out;
    for (int i = 0; i < CAPTURE_SLOTS; ++i)
        if (list[i] != 0) out += static_cast<char>(list[i]);
    return out;
}

class Commit : public testing::TestWithParam<CommitCase> {};

// In KnightTakenByPawn the pending p replaces N on d5; N is upper case, hence Black's, so it
// appears in capturedBlack while capturedWhite stays empty.
TEST_P(Commit, WritesPendingSquaresAndListsWhatStoodThere) {
    const CommitCase& c = GetParam();
    BoardState board;
    resetBoard(board);
    setPlacement(board, c.placement);
    setPending(board, c.pending);
    storeWords(board, {}); // no next move: the taker ends the game without resolving

    commitAndAdvance(board);

    EXPECT_EQ(placementOf(board), c.after);
    EXPECT_EQ(pendingOf(board), "");
    EXPECT_EQ(taken(board.capturedWhite), c.takenWhite);
    EXPECT_EQ(taken(board.capturedBlack), c.takenBlack);
    // The counters are stored apart from the lists, so both must agree with the expected letters.
    EXPECT_EQ(board.capturedWhiteCount, static_cast<int16>(std::strlen(c.takenWhite)));
    EXPECT_EQ(board.capturedBlackCount, static_cast<int16>(std::strlen(c.takenBlack)));
}

// The castling squares g1 and f1 were empty, so committing them lists nothing. The case names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, Commit,
    testing::Values(CommitCase{"KnightTakenByPawn", "4K3/8/8/3N4/8/8/8/4k3", "d5:p",
                               "4K3/8/8/3p4/8/8/8/4k3", "", "N"},
                    CommitCase{"PromotionWithCapture", "3RK3/8/8/8/8/8/8/4k3", "d8:q",
                               "3qK3/8/8/8/8/8/8/4k3", "", "R"},
                    CommitCase{"BlackTakesWhite", "4K3/8/8/8/3b4/8/8/4k3", "d4:Q",
                               "4K3/8/8/8/3Q4/8/8/4k3", "b", ""},
                    CommitCase{"KingOverwrittenNotListed", "4K3/8/8/8/8/8/8/4k3", "e1:Q",
                               "4K3/8/8/8/8/8/8/4Q3", "", ""},
                    CommitCase{"CastlingListsNothing", "4K3/8/8/8/8/8/8/8", "g1:k f1:r",
                               "4K3/8/8/8/8/8/8/5rk1", "", ""},
                    CommitCase{"NothingPending", "4K3/8/8/8/8/8/8/4k3", "", "4K3/8/8/8/8/8/8/4k3",
                               "", ""}),
    [](const testing::TestParamInfo<CommitCase>& param) { return std::string(param.param.name); });

// The black list is full after sixteen pawns, but the white one is still empty when k arrives, so
// its count of 0 shows that the king is refused for what it is and not for lack of room.
TEST(RecordCapture, KeepsSixteenPerColourAndNeverAKing) {
    BoardState board;
    resetBoard(board);
    for (int i = 0; i < 17; ++i) recordCapture(board, 'P');
    recordCapture(board, 'K');
    recordCapture(board, 'k');
    recordCapture(board, 'x');
    EXPECT_EQ(board.capturedBlackCount, 16);
    EXPECT_EQ(taken(board.capturedBlack), std::string(16, 'P'));
    EXPECT_EQ(board.capturedWhiteCount, 0);

    // The seventeenth piece still leaves the board at the commit.
    setPlacement(board, "4K3/8/8/3N4/8/8/8/4k3");
    board.pending[at("d5")] = 'p';
    storeWords(board, {});
    commitAndAdvance(board);
    EXPECT_EQ(board.squares[at("d5")], 'p');
    EXPECT_EQ(board.capturedBlackCount, 16);
}

// The pawn taken stands on d5, not on the target d6, so the commit finds d6 empty and has nothing
// to list.
TEST(CommitAndAdvance, EnPassantPawnIsNeverListed) {
    BoardState board;
    resetBoard(board);
    setPlacement(board, "4K3/8/8/3Pp3/8/8/8/4k3");
    storeWords(board, {"ed6", "1-0"});
    commitAndAdvance(board); // takes ed6: d5 leaves the board at once
    EXPECT_EQ(placementOf(board), "4K3/8/8/8/8/8/8/4k3");
    commitAndAdvance(board); // commits it, then the result word ends the game
    EXPECT_EQ(placementOf(board), "4K3/8/3p4/8/8/8/8/4k3");
    EXPECT_EQ(board.capturedBlackCount, 0);
    EXPECT_EQ(board.gameOver, 2);
}

// The move number rises with White's moves only: 1 after e4, still 1 after e5, 2 after Nf3.
// sideToMove names who comes next, while moverIsWhite and whiteRunning follow the move just taken.
TEST(CommitAndAdvance, AlternatesSidesAndStopsAtTheResultWord) {
    BoardState board;
    resetBoard(board);
    storeWords(board, {"e4", "e5", "Nf3", "1/2-1/2"});

    commitAndAdvance(board);
    EXPECT_EQ(board.moveNumber, 1);
    EXPECT_EQ(board.sideToMove, 1);
    EXPECT_EQ(board.moverIsWhite, 1);
    EXPECT_EQ(board.whiteRunning, 1);
    EXPECT_EQ(pendingOf(board), "e4:p");

    commitAndAdvance(board);
    EXPECT_EQ(board.moveNumber, 1);
    EXPECT_EQ(board.sideToMove, 0);
    EXPECT_EQ(board.moverIsWhite, 0);
    EXPECT_EQ(board.whiteRunning, 0);
    // The first move reaches the board only now, one call after it was taken.
    EXPECT_EQ(board.squares[at("e4")], 'p');
    EXPECT_EQ(pendingOf(board), "e5:P");

    commitAndAdvance(board);
    EXPECT_EQ(board.moveNumber, 2);
    EXPECT_EQ(board.moverLetter, 'n');

    commitAndAdvance(board); // the result word: the last move is on the board, nothing resolved
    EXPECT_EQ(board.gameOver, 2);
    // The side is 0 again although Black was due after Nf3, while the mover fields still describe
    // the knight.
    EXPECT_EQ(board.sideToMove, 0);
    EXPECT_EQ(board.squares[at("f3")], 'n');
    EXPECT_EQ(pendingOf(board), "");
    EXPECT_EQ(board.moverLetter, 'n');
    EXPECT_EQ(board.moverIsWhite, 1);
    EXPECT_EQ(board.whiteRunning, 1);
    // Still the knight's path: g1 is row 7, file 6, and f3 is row 5, file 5.
    EXPECT_EQ(board.fromRow, 7);
    EXPECT_EQ(board.fromFile, 6);
    EXPECT_EQ(board.toRow, 5);
    EXPECT_EQ(board.toFile, 5);
}

} // namespace
