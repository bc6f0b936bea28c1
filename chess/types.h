#pragma once
// Basic chess types and square helpers shared by every subsystem.
// A square is (row, file): row 0 is rank 8, file 0 is file a; index = row * 8 + file.

#include <array>
#include <cstdint>

using int16 = std::int16_t;
using int32 = std::int32_t;

inline constexpr int16 NOT_GIVEN = 4343; // a parse result that the move text did not give
inline constexpr int TEXT_SIZE = 100;    // bytes of a move-word buffer: 99 characters and a NUL
inline constexpr int MAX_WORD = TEXT_SIZE - 1;
inline constexpr int MAX_LINE = 998;     // characters of one line piece read from the game file
inline constexpr int SQUARE_COUNT = 64;
inline constexpr int CAPTURE_SLOTS = 16;
inline constexpr char EMPTY_SQUARE = ' ';

using MoveSlot = std::array<char, TEXT_SIZE>;

constexpr int squareIndex(int row, int file) { return row * 8 + file; }
constexpr int rowOf(int index) { return index / 8; }
constexpr int fileOf(int index) { return index % 8; }
constexpr bool onBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }
constexpr int rowFromDigit(char digit) { return '8' - digit; }
constexpr int fileFromLetter(char letter) { return letter - 'a'; }

// White pieces are lower case, black upper case.
constexpr bool isWhitePiece(char c) {
    return c == 'p' || c == 'n' || c == 'b' || c == 'r' || c == 'q' || c == 'k';
}
constexpr bool isBlackPiece(char c) {
    return c == 'P' || c == 'N' || c == 'B' || c == 'R' || c == 'Q' || c == 'K';
}
constexpr bool isPiece(char c) { return isWhitePiece(c) || isBlackPiece(c); }

// Scene units: squares are 14 apart around the board's centre.
constexpr int squareCentre(int fileOrRow) { return 14 * fileOrRow - 49; }
