#include "chess/fen.h"

std::string placementField(const BoardState& board) {
    std::string field;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board.squares[squareIndex(row, file)];
            if (!isPiece(c)) {
                ++empty;
                continue;
            }
            if (empty > 0) field += static_cast<char>('0' + empty);
            empty = 0;
            field += isWhitePiece(c) ? static_cast<char>(c - 'a' + 'A')
                                     : static_cast<char>(c - 'A' + 'a');
        }
        if (empty > 0) field += static_cast<char>('0' + empty);
        if (row < 7) field += '/';
    }
    return field;
}
