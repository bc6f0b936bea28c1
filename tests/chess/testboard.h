#pragma once
// Helpers that let tests write positions the way a player reads them.

#include "chess/board.h"

#include <cctype>
#include <cstring>
#include <string>

namespace testboard {

// Squares from a placement in FEN order (rank 8 first, digits for empty runs), written in this
// board's letters: white lower case, black upper case.
inline void setPlacement(BoardState& board, const char* placement) {
    std::memset(board.squares, EMPTY_SQUARE, SQUARE_COUNT);
    std::memset(board.pending, 0, SQUARE_COUNT);
    int row = 0, file = 0;
    for (const char* p = placement; *p != '\0'; ++p) {
        if (*p == '/') {
            ++row;
            file = 0;
        } else if (*p >= '1' && *p <= '8') {
            file += *p - '0';
        } else if (row < 8 && file < 8) {
            board.squares[squareIndex(row, file++)] = *p;
        }
    }
}

inline std::string placementOf(const char* squares) {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = squares[squareIndex(row, file)];
            if (c == EMPTY_SQUARE) {
                ++empty;
                continue;
            }
            if (empty > 0) out += static_cast<char>('0' + empty);
            empty = 0;
            out += c;
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
        if (row < 7) out += '/';
    }
    return out;
}

inline std::string placementOf(const BoardState& board) {
    return placementOf(board.squares);
}

// The board as it stands once the move under way is committed.
inline std::string placementAfterCommit(const BoardState& board) {
    char squares[SQUARE_COUNT];
    for (int i = 0; i < SQUARE_COUNT; ++i)
        squares[i] = board.pending[i] != 0 ? board.pending[i] : board.squares[i];
    return placementOf(squares);
}

// Standard FEN writes white in upper case; this board the other way round.
inline std::string swapCase(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    return text;
}

inline std::string squareName(int row, int file) {
    return std::string{static_cast<char>('a' + file), static_cast<char>('8' - row)};
}

// Pending squares as "c8:K d8:R", in index order; empty when nothing is pending.
inline std::string pendingOf(const BoardState& board) {
    std::string out;
    for (int i = 0; i < SQUARE_COUNT; ++i) {
        if (board.pending[i] == 0) continue;
        if (!out.empty()) out += ' ';
        out += squareName(rowOf(i), fileOf(i)) + ':' + board.pending[i];
    }
    return out;
}

} // namespace testboard
