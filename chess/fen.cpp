#include "chess/fen.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// The board's letters in FEN's case; 0 for whatever is no piece.
constexpr std::array<char, 256> FEN_LETTER = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char letter = static_cast<char>(c);
        if (isWhitePiece(letter)) table[c] = static_cast<char>(c - 'a' + 'A');
        if (isBlackPiece(letter)) table[c] = static_cast<char>(c - 'A' + 'a');
    }
    return table;
}();

} // namespace

std::string placementField(const BoardState& board) {
    // At most a letter per square and seven slashes: put together in place, copied once.
    char field[SQUARE_COUNT + 8];
    int length = 0;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char letter =
                FEN_LETTER[static_cast<unsigned char>(board.squares[squareIndex(row, file)])];
            if (letter == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) field[length++] = static_cast<char>('0' + empty);
            empty = 0;
            field[length++] = letter;
        }
        if (empty > 0) field[length++] = static_cast<char>('0' + empty);
        if (row < 7) field[length++] = '/';
    }
    return std::string(field, static_cast<std::size_t>(length));
}

namespace {

// FEN letters to the board's: white upper case there, lower case here.
char boardLetter(char fenLetter) {
    if (fenLetter >= 'A' && fenLetter <= 'Z') return static_cast<char>(fenLetter - 'A' + 'a');
    return static_cast<char>(fenLetter - 'a' + 'A');
}

bool isFenPiece(char c) {
    return c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr;
}

} // namespace

bool setUpPosition(BoardState& board, const char* fen) {
    char squares[SQUARE_COUNT];
    const char* p = fen;
    while (*p == ' ') ++p;
    for (int row = 0; row < 8; ++row) {
        int file = 0;
        for (; *p != '\0' && *p != '/' && *p != ' '; ++p) {
            if (*p >= '1' && *p <= '8') {
                for (int n = *p - '0'; n > 0; --n, ++file)
                    if (file < 8) squares[squareIndex(row, file)] = EMPTY_SQUARE;
            } else if (isFenPiece(*p)) {
                if (file < 8) squares[squareIndex(row, file)] = boardLetter(*p);
                ++file;
            } else {
                return false;
            }
            if (file > 8) return false;
        }
        if (file != 8) return false;
        if (row < 7 && *p++ != '/') return false;
    }
    while (*p == ' ') ++p;
    int16 side = 0;
    if (*p == 'b')
        side = 1;
    else if (*p != 'w' && *p != '\0')
        return false;
    // Castling, en passant and the half-move clock are skipped; the full-move number follows.
    long moveNumber = 1;
    for (int field = 0; field < 4 && *p != '\0'; ++field) {
        while (*p != '\0' && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    if (*p >= '1' && *p <= '9') {
        moveNumber = std::strtol(p, nullptr, 10);
        if (moveNumber < 1 || moveNumber > 9999) moveNumber = 1;
    }

    std::memcpy(board.squares, squares, SQUARE_COUNT);
    std::memset(board.pending, 0, sizeof board.pending);
    const int16 move = static_cast<int16>(moveNumber);
    // The takers count moves from moveNumber: white's take adds one first.
    board.sideToMove = side;
    board.moveNumber = side == 1 ? move : static_cast<int16>(move - 1);
    board.firstPly = 2 * (move - 1) + side;
    return true;
}
