/*
 * Keeps the board of the replayed game in step with its moves. A move under way waits in pending
 * while squares still shows the position before it; landing merges the two, lists what was taken
 * and fetches the next move for the side whose turn it is. A reset must come before the first
 * landing of a replay.
 */
#include "chess/board.h"

#include "chess/san.h"

#include <cstdint>
#include <cstring>

namespace {

// Lower-case letters are white's, as recordCapture shows, and fill the last sixteen squares.
constexpr char INITIAL_POSITION[] = "RNBQKBNR"
                                    "PPPPPPPP"
                                    "                                "
                                    "pppppppp"
                                    "rnbqkbnr";
static_assert(sizeof(INITIAL_POSITION) == SQUARE_COUNT + 1);

} // namespace

// The loaded move texts and their slot count stay, so the same game can be replayed; firstPly does
// not survive.
void resetBoard(BoardState& board) {
    std::memset(board.capturedWhite, 0, sizeof board.capturedWhite);
    std::memset(board.capturedBlack, 0, sizeof board.capturedBlack);
    board.capturedWhiteCount = 0;
    board.capturedBlackCount = 0;
    board.moverIsWhite = 1;
    board.whiteRunning = 1;
    std::memset(board.pending, 0, sizeof board.pending);
    std::memcpy(board.squares, INITIAL_POSITION, SQUARE_COUNT);
    board.moveNumber = 0;
    board.gameOver = 0;
    board.sideToMove = 0;
    board.firstPly = 0;
    board.pieceMoving = 0;
    board.fromRow = board.fromFile = board.toRow = board.toFile = 0;
}

// With firstPly 0, black's move 3 is slot 2 * 2 + 1 = 5. With firstPly 4, white's move 3 is slot
// 0.
int32 slotInFlight(const BoardState& board) {
    // After white's move was taken black is to move next, and the other way round.
    return 2 * (board.moveNumber - 1) + (board.sideToMove == 1 ? 0 : 1) - board.firstPly;
}

void recordCapture(BoardState& board, int16 letter) {
    switch (letter) {
    case 'p':
    case 'r':
    case 'n':
    case 'b':
    case 'q':
        // Once the list is full, further captures are dropped.
        if (board.capturedWhiteCount >= 0 && board.capturedWhiteCount < CAPTURE_SLOTS)
            board.capturedWhite[board.capturedWhiteCount++] = letter;
        break;
    case 'P':
    case 'R':
    case 'N':
    case 'B':
    case 'Q':
        if (board.capturedBlackCount >= 0 && board.capturedBlackCount < CAPTURE_SLOTS)
            board.capturedBlack[board.capturedBlackCount++] = letter;
        break;
    default: // kings and anything that is no piece are never listed
        break;
    }
}

void commitAndAdvance(BoardState& board) {
    // A move changes two to four squares: eight at a time are passed over while none changes.
    for (int row = 0; row < SQUARE_COUNT; row += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, board.pending + row, sizeof eight);
        // An emptied square holds a space, not 0, so it is not skipped.
        if (eight == 0) continue;
        for (int i = row; i < row + 8; ++i) {
            if (board.pending[i] == 0) continue;
            // Must precede the overwrite, which loses the old letter.
            if (board.squares[i] != EMPTY_SQUARE) recordCapture(board, board.squares[i]);
            board.squares[i] = board.pending[i];
        }
    }
    // Cleared before the next move is taken, or this one's squares would be committed again at the
    // next landing.
    std::memset(board.pending, 0, sizeof board.pending);
    if (board.sideToMove == 0)
        takeWhiteMove(board);
    else
        takeBlackMove(board);
}
