// The move takers, the classifier and both resolvers on arbitrary move words, each resolved
// against the board that the earlier words made. The first byte chooses the start: bit 0 set
// takes the next 64 bytes as an arbitrary board (any letter, any byte), else the initial position.
#include "chess/board.h"
#include "chess/san.h"
#include "common/inputfile.h"
#include "fuzz/fuzzsupport.h"

#include <cstring>

namespace {

constexpr int MAX_WORDS = 4000; // bounds one input's work

bool inList(const char* letters, int16 c) {
    return c != 0 && std::strchr(letters, c) != nullptr;
}

void expectSound(const BoardState& board) {
    FUZZ_EXPECT(board.capturedWhiteCount >= 0 && board.capturedWhiteCount <= CAPTURE_SLOTS);
    FUZZ_EXPECT(board.capturedBlackCount >= 0 && board.capturedBlackCount <= CAPTURE_SLOTS);
    for (int i = 0; i < CAPTURE_SLOTS; ++i) {
        if (i < board.capturedWhiteCount)
            FUZZ_EXPECT(inList("prnbq", board.capturedWhite[i]));
        else
            FUZZ_EXPECT(board.capturedWhite[i] == 0);
        if (i < board.capturedBlackCount)
            FUZZ_EXPECT(inList("PRNBQ", board.capturedBlack[i]));
        else
            FUZZ_EXPECT(board.capturedBlack[i] == 0);
    }
    FUZZ_EXPECT(std::memchr(board.moveText, 0, TEXT_SIZE) != nullptr);
    int pendingSquares = 0;
    for (char c : board.pending) pendingSquares += c != 0;
    FUZZ_EXPECT(pendingSquares <= 2);
    if (board.gameOver == 0) {
        // The animation turns these into scene coordinates: they must name real squares.
        FUZZ_EXPECT(onBoard(board.fromRow, board.fromFile));
        FUZZ_EXPECT(onBoard(board.toRow, board.toFile));
        FUZZ_EXPECT(board.moverIsWhite ? isWhitePiece(static_cast<char>(board.moverLetter))
                                       : isBlackPiece(static_cast<char>(board.moverLetter)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool arbitraryBoard = data[0] & 1;
    std::size_t pos = 1;
    char start[SQUARE_COUNT];
    if (arbitraryBoard) {
        if (size < pos + SQUARE_COUNT) return 0;
        static constexpr char alphabet[] = " pnbrqkPNBRQK";
        for (int i = 0; i < SQUARE_COUNT; ++i) {
            const unsigned char b = data[pos + i];
            start[i] = b % 16 < 13 ? alphabet[b % 16] : static_cast<char>(b);
        }
        pos += SQUARE_COUNT;
    }

    // Words as the game-file reader would deliver them: split at white space, at most 99 bytes.
    BoardState board;
    while (pos < size && static_cast<int>(board.moveTexts.size()) < MAX_WORDS) {
        while (pos < size && isWhiteSpace(data[pos])) ++pos;
        if (pos == size) break;
        MoveSlot slot{};
        int length = 0;
        for (; pos < size && !isWhiteSpace(data[pos]); ++pos)
            if (length < MAX_WORD) slot[length++] = static_cast<char>(data[pos]);
        board.moveTexts.push_back(slot);
    }
    board.loadedSlots = static_cast<int32>(board.moveTexts.size());

    resetBoard(board);
    if (arbitraryBoard) std::memcpy(board.squares, start, SQUARE_COUNT);
    // One take per stored word, and one past the last: a game without a result word must stop.
    for (int32 take = 0; take <= board.loadedSlots + 1 && board.gameOver == 0; ++take) {
        commitAndAdvance(board);
        expectSound(board);
    }
    FUZZ_EXPECT(board.gameOver != 0);
    return 0;
}
