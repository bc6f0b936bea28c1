#include "chess/san.h"

#include "common/inputfile.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Everything in which the two colours' resolution differs.
struct SideTable {
    char pawn, knight, bishop, rook, queen, king; // own letters
    char enemyRook, enemyBishop, enemyQueen;      // the pieces that can pin along a line
    int behind;              // row step from a pawn's target to the square it came from
    int lastPushRow;         // last row the pawn-push walk looks at
    int backRow;             // row of the castling king
    bool lowerCasePromotion; // promotion letter goes to `pending` in lower case
};

constexpr SideTable WHITE_SIDE{'p', 'n', 'b', 'r', 'q', 'k', 'R', 'B', 'Q', +1, 7, 7, true};
constexpr SideTable BLACK_SIDE{'P', 'N', 'B', 'R', 'Q', 'K', 'r', 'b', 'q', -1, 1, 0, false};

struct Step {
    int row, file;
};

constexpr Step ROOK_STEPS[] = {{+1, 0}, {-1, 0}, {0, +1}, {0, -1}};
constexpr Step BISHOP_STEPS[] = {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}};
constexpr Step QUEEN_STEPS[] = {{+1, 0},  {-1, 0},  {0, +1},  {0, -1},
                                {+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}};
constexpr Step KNIGHT_STEPS[] = {{-1, -2}, {-2, -1}, {-1, +2}, {-2, +1},
                                 {+1, -2}, {+2, -1}, {+1, +2}, {+2, +1}};
constexpr Step KING_STEPS[] = {{0, -1},  {0, +1},  {-1, +1}, {-1, 0},
                               {-1, -1}, {+1, +1}, {+1, 0},  {+1, -1}};

constexpr bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}
constexpr bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
constexpr bool isPieceKind(char c) {
    return c == 'R' || c == 'N' || c == 'B' || c == 'Q' || c == 'K';
}
constexpr bool isQualityMark(char c) {
    return c == '!' || c == '?';
}

// First characters of what classification deletes: "ep", '+', 'x', '#'; and the NUL, so that
// the scan over a word without marks needs one look per character.
constexpr std::array<bool, 256> MARK_START = [] {
    std::array<bool, 256> table{};
    table['e'] = table['+'] = table['x'] = table['#'] = true;
    table['\0'] = true;
    return table;
}();

void eraseAt(char* text, int& length, int at) {
    std::memmove(text + at, text + at + 1, length - at); // moves the NUL too
    --length;
}

// What one parse of the move text gave; NOT_GIVEN where the text gave nothing.
struct Disambiguation {
    int16 file = NOT_GIVEN;
    int16 row = NOT_GIVEN;
};

bool fits(const BoardState& board, int row, int file, char letter, const Disambiguation& given) {
    return board.squares[squareIndex(row, file)] == letter &&
           (given.file == NOT_GIVEN || given.file == file) &&
           (given.row == NOT_GIVEN || given.row == row);
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

// True when the piece on (row, file) shields its own king from an enemy rook, bishop or queen
// along one line and the move to (toRow, toFile) would leave that line.
bool leavesKingOpen(const BoardState& board, const SideTable& side, int row, int file, int toRow,
                    int toFile) {
    const void* found = std::memchr(board.squares, side.king, SQUARE_COUNT);
    if (found == nullptr) return false;
    const int kingIndex = static_cast<int>(static_cast<const char*>(found) - board.squares);
    const int kingRow = rowOf(kingIndex), kingFile = fileOf(kingIndex);
    const int dRow = row - kingRow, dFile = file - kingFile;
    if (dRow == 0 && dFile == 0) return false;
    if (dRow != 0 && dFile != 0 && dRow != dFile && dRow != -dFile) return false;
    const int stepRow = sign(dRow), stepFile = sign(dFile);
    const bool straight = stepRow == 0 || stepFile == 0;

    int r = kingRow + stepRow, f = kingFile + stepFile;
    for (; r != row || f != file; r += stepRow, f += stepFile)
        if (board.squares[squareIndex(r, f)] != EMPTY_SQUARE) return false;

    int distance = 0; // steps from the king to the attacker
    int attacker = 0;
    for (int k = 1;; ++k) {
        r = kingRow + k * stepRow;
        f = kingFile + k * stepFile;
        if (!onBoard(r, f)) return false;
        if (r == row && f == file) continue;
        const char c = board.squares[squareIndex(r, f)];
        if (c == EMPTY_SQUARE) continue;
        distance = k;
        attacker = c;
        break;
    }
    const bool pins = attacker == side.enemyQueen ||
                      (straight ? attacker == side.enemyRook : attacker == side.enemyBishop);
    if (!pins) return false;
    for (int k = 1; k <= distance; ++k)
        if (kingRow + k * stepRow == toRow && kingFile + k * stepFile == toFile) return false;
    return true;
}

struct Candidates {
    int index[8] = {}; // square indexes in search order
    int count = 0;
};

// Among several fitting pieces the pinned ones are passed over; `pickLast` follows the knight
// search, where the last fitting candidate moves. -1 when nothing fits.
int choose(const BoardState& board, const SideTable& side, const Candidates& found, int toRow,
           int toFile, bool pickLast) {
    if (found.count == 0) return -1;
    if (found.count == 1) return found.index[0];
    Candidates unpinned;
    for (int i = 0; i < found.count; ++i) {
        const int at = found.index[i];
        if (!leavesKingOpen(board, side, rowOf(at), fileOf(at), toRow, toFile))
            unpinned.index[unpinned.count++] = at;
    }
    const Candidates& from = unpinned.count > 0 ? unpinned : found;
    return pickLast ? from.index[from.count - 1] : from.index[0];
}

// Squares from each square to the board's edge along each step (0 when the first is off the
// board), so that a ray is walked by index alone.
template <std::size_t N>
constexpr std::array<std::array<std::int8_t, N>, SQUARE_COUNT> rayLengths(const Step (&steps)[N]) {
    std::array<std::array<std::int8_t, N>, SQUARE_COUNT> table{};
    for (int at = 0; at < SQUARE_COUNT; ++at) {
        for (std::size_t s = 0; s < N; ++s) {
            int r = rowOf(at) + steps[s].row, f = fileOf(at) + steps[s].file, n = 0;
            for (; onBoard(r, f); r += steps[s].row, f += steps[s].file) ++n;
            table[at][s] = static_cast<std::int8_t>(n);
        }
    }
    return table;
}
constexpr auto ROOK_RAYS = rayLengths(ROOK_STEPS);
constexpr auto BISHOP_RAYS = rayLengths(BISHOP_STEPS);
constexpr auto QUEEN_RAYS = rayLengths(QUEEN_STEPS);

// Along each step, the first piece met, or the last square before the edge when none is.
template <std::size_t N>
int raySearch(const BoardState& board, const SideTable& side, const Step (&steps)[N],
              const std::array<std::array<std::int8_t, N>, SQUARE_COUNT>& rays, char letter,
              int toRow, int toFile, const Disambiguation& given) {
    Candidates found;
    const int target = squareIndex(toRow, toFile);
    for (std::size_t s = 0; s < N; ++s) {
        const int length = rays[target][s];
        if (length == 0) continue;
        const int delta = squareIndex(steps[s].row, steps[s].file);
        int at = target + delta;
        for (int k = 1; k < length && board.squares[at] == EMPTY_SQUARE; ++k) at += delta;
        if (fits(board, rowOf(at), fileOf(at), letter, given)) found.index[found.count++] = at;
    }
    return choose(board, side, found, toRow, toFile, false);
}

// For each target square, the knight steps' squares that are on the board, in search order.
struct KnightSquares {
    std::int8_t index[8];
    int count;
};
constexpr std::array<KnightSquares, SQUARE_COUNT> KNIGHT_SQUARES = [] {
    std::array<KnightSquares, SQUARE_COUNT> table{};
    for (int at = 0; at < SQUARE_COUNT; ++at) {
        for (const Step& step : KNIGHT_STEPS) {
            const int r = rowOf(at) + step.row, f = fileOf(at) + step.file;
            if (onBoard(r, f))
                table[at].index[table[at].count++] = static_cast<std::int8_t>(squareIndex(r, f));
        }
    }
    return table;
}();

int knightSearch(const BoardState& board, const SideTable& side, int toRow, int toFile,
                 const Disambiguation& given) {
    Candidates found;
    const KnightSquares& squares = KNIGHT_SQUARES[squareIndex(toRow, toFile)];
    for (int i = 0; i < squares.count; ++i) {
        const int at = squares.index[i];
        if (fits(board, rowOf(at), fileOf(at), side.knight, given)) found.index[found.count++] = at;
    }
    return choose(board, side, found, toRow, toFile, true);
}

int kingSearch(const BoardState& board, const SideTable& side, int toRow, int toFile) {
    for (const Step& step : KING_STEPS) {
        const int r = toRow + step.row, f = toFile + step.file;
        if (onBoard(r, f) && board.squares[squareIndex(r, f)] == side.king)
            return squareIndex(r, f);
    }
    return -1;
}

char promotionPiece(const SideTable& side, int16 promotion) {
    if (promotion == NOT_GIVEN) return side.pawn;
    const char letter = static_cast<char>(promotion);
    if (side.lowerCasePromotion && letter >= 'A' && letter <= 'Z') return letter - 'A' + 'a';
    return letter;
}

void publish(BoardState& board, int fromRow, int fromFile, int toRow, int toFile) {
    board.pieceMoving = 1;
    board.fromRow = static_cast<int16>(fromRow);
    board.fromFile = static_cast<int16>(fromFile);
    board.toRow = static_cast<int16>(toRow);
    board.toFile = static_cast<int16>(toFile);
}

// A text that moves nothing (a null move, a word that is no move, a piece that is not there):
// the board stays as it was and no piece is carried.
void publishNothing(BoardState& board) {
    publish(board, board.toRow, board.toFile, board.toRow, board.toFile);
    board.pieceMoving = 0;
}

void castle(BoardState& board, const SideTable& side, bool queenSide) {
    const int back = side.backRow;
    const int rookFile = queenSide ? 0 : 7;
    const int kingTarget = queenSide ? 2 : 6;
    const int rookTarget = queenSide ? 3 : 5;
    board.squares[squareIndex(back, rookFile)] = EMPTY_SQUARE;
    board.squares[squareIndex(back, 4)] = EMPTY_SQUARE;
    board.pending[squareIndex(back, kingTarget)] = side.king;
    board.pending[squareIndex(back, rookTarget)] = side.rook;
    board.moverLetter = side.king;
    publish(board, back, 4, back, kingTarget);
}

void pawnPush(BoardState& board, const SideTable& side, int toRow, int toFile, int16 promotion) {
    // From the row nearest the target outwards, up to and including lastPushRow.
    for (int r = toRow + side.behind; (r - side.lastPushRow) * side.behind <= 0; r += side.behind) {
        if (board.squares[squareIndex(r, toFile)] == side.pawn) {
            board.squares[squareIndex(r, toFile)] = EMPTY_SQUARE;
            board.pending[squareIndex(toRow, toFile)] = promotionPiece(side, promotion);
            publish(board, r, toFile, toRow, toFile);
            return;
        }
    }
    publishNothing(board);
}

void pawnCapture(BoardState& board, const SideTable& side, int fromFile, int toRow, int toFile,
                 int16 promotion) {
    const int fromRow = toRow + side.behind;
    if (board.squares[squareIndex(fromRow, fromFile)] != side.pawn) {
        publishNothing(board);
        return;
    }
    if (board.squares[squareIndex(toRow, toFile)] == EMPTY_SQUARE)
        board.squares[squareIndex(fromRow, toFile)] = EMPTY_SQUARE; // taken en passant
    board.pending[squareIndex(toRow, toFile)] = promotionPiece(side, promotion);
    board.squares[squareIndex(fromRow, fromFile)] = EMPTY_SQUARE;
    publish(board, fromRow, fromFile, toRow, toFile);
}

void pieceMove(BoardState& board, const SideTable& side, char kind, int toRow, int toFile,
               const Disambiguation& given) {
    int origin = -1;
    char letter = side.king;
    switch (kind) {
    case 'R':
        letter = side.rook;
        origin = raySearch(board, side, ROOK_STEPS, ROOK_RAYS, letter, toRow, toFile, given);
        break;
    case 'B':
        letter = side.bishop;
        origin = raySearch(board, side, BISHOP_STEPS, BISHOP_RAYS, letter, toRow, toFile, given);
        break;
    case 'Q':
        letter = side.queen;
        origin = raySearch(board, side, QUEEN_STEPS, QUEEN_RAYS, letter, toRow, toFile, given);
        break;
    case 'N':
        letter = side.knight;
        origin = knightSearch(board, side, toRow, toFile, given);
        break;
    default:
        origin = kingSearch(board, side, toRow, toFile);
        break;
    }
    board.moverLetter = letter;
    if (origin < 0) {
        publishNothing(board);
        return;
    }
    board.pending[squareIndex(toRow, toFile)] = letter;
    board.squares[origin] = EMPTY_SQUARE;
    publish(board, rowOf(origin), fileOf(origin), toRow, toFile);
}

// `length` is that of board.moveText, which ends with a NUL within TEXT_SIZE.
void resolveMove(BoardState& board, const SideTable& side, int length) {
    board.moverLetter = side.pawn;
    Disambiguation given;
    int16 promotion = NOT_GIVEN;
    char* text = board.moveText;

    // A quality mark (!, ?, !!, ?!, !?, ??) says nothing about the move itself.
    for (int marks = 0; marks < 2 && length > 0 && isQualityMark(text[length - 1]); ++marks)
        text[--length] = '\0';

    if (length > 0 && text[length - 1] >= 'A' && text[length - 1] <= 'Z' && isFileLetter(text[0])) {
        promotion = text[length - 1];
        text[--length] = '\0';
        if (length > 0 && text[length - 1] == '=') text[--length] = '\0';
    }

    if (length == 4) {
        if (isFileLetter(text[1])) {
            given.file = static_cast<int16>(fileFromLetter(text[1]));
            eraseAt(text, length, 1);
        } else if (isRankDigit(text[1])) {
            given.row = static_cast<int16>(rowFromDigit(text[1]));
            eraseAt(text, length, 1);
        }
    } else if (length == 5 && isPieceKind(text[0]) && isFileLetter(text[1]) &&
               isRankDigit(text[2]) && isFileLetter(text[3]) && isRankDigit(text[4])) {
        // Origin square written in full, as in Qh4e1.
        given.file = static_cast<int16>(fileFromLetter(text[1]));
        given.row = static_cast<int16>(rowFromDigit(text[2]));
        eraseAt(text, length, 1);
        eraseAt(text, length, 1);
    }

    if (length == 5 && text[3] == '=') {
        promotion = text[4];
        text[3] = '\0';
        length = 3;
    }

    // `length` is the text's: the whole-text comparisons look only at texts of their size.
    const bool castling = text[0] == 'O' || text[0] == '0';
    if (length == 2 && (std::memcmp(text, "--", 2) == 0 || std::memcmp(text, "Z0", 2) == 0)) {
        publishNothing(board); // a null move: the side passes
    } else if (length == 5 && castling &&
               (std::memcmp(text, "O-O-O", 5) == 0 || std::memcmp(text, "0-0-0", 5) == 0)) {
        castle(board, side, true); // zeros for the letters, as many files write it
    } else if (length == 3 && castling &&
               (std::memcmp(text, "O-O", 3) == 0 || std::memcmp(text, "0-0", 3) == 0)) {
        castle(board, side, false);
    } else if (length == 2) {
        const int toRow = rowFromDigit(text[1]), toFile = fileFromLetter(text[0]);
        if (onBoard(toRow, toFile))
            pawnPush(board, side, toRow, toFile, promotion);
        else
            publishNothing(board);
    } else if (length != 3) {
        publishNothing(board);
    } else if (isFileLetter(text[0])) {
        const int toRow = rowFromDigit(text[2]), toFile = fileFromLetter(text[1]);
        // The pawn came from the row behind its target, which must exist.
        if (onBoard(toRow, toFile) && onBoard(toRow + side.behind, toFile))
            pawnCapture(board, side, fileFromLetter(text[0]), toRow, toFile, promotion);
        else
            publishNothing(board);
    } else if (isPieceKind(text[0])) {
        const int toRow = rowFromDigit(text[2]), toFile = fileFromLetter(text[1]);
        if (onBoard(toRow, toFile))
            pieceMove(board, side, text[0], toRow, toFile, given);
        else
            publishNothing(board);
    } else {
        publishNothing(board);
    }
}

bool startsResult(const char* text) {
    return (text[0] == '1' || text[0] == '0' || text[0] == '*') && isResultText(text);
}

// Deletes "ep", '+', 'x' and '#' from a text ending with a NUL; its length after.
int deleteMarks(char* text) {
    // Most words hold none of the marks; they are left untouched.
    int read = 0;
    while (!MARK_START[static_cast<unsigned char>(text[read])]) ++read;
    if (text[read] == '\0') return read;
    int write = read;
    while (text[read] != '\0') {
        if (text[read] == 'e' && text[read + 1] == 'p') {
            read += 2;
        } else if (text[read] == '+' || text[read] == 'x' || text[read] == '#') {
            ++read;
        } else {
            text[write++] = text[read++];
        }
    }
    text[write] = '\0';
    return write;
}

// The move takers' common part. A slot the load did not fill ends the game, so a game stored
// without a result word stops after its last word instead of replaying stale slots.
void takeMove(BoardState& board, int slot, const SideTable& side, int16 white) {
    const bool stored = slot >= 0 && slot < board.loadedSlots &&
                        static_cast<std::size_t>(slot) < board.moveTexts.size();
    if (!stored) {
        board.moveText[0] = '\0';
        board.gameOver = 2;
    } else {
        std::memcpy(board.moveText, board.moveTexts[slot].data(), TEXT_SIZE);
        board.moveText[TEXT_SIZE - 1] = '\0';
        // classifyMoveText's mode 0, keeping the length for the resolver.
        if (startsResult(board.moveText)) board.gameOver = 2;
        const int length = deleteMarks(board.moveText);
        if (board.gameOver == 0) {
            board.moverIsWhite = white;
            board.whiteRunning = white;
            resolveMove(board, side, length);
        }
    }
    board.sideToMove = white ? 1 : 0;
}

} // namespace

bool isResultText(const char* text) {
    switch (text[0]) {
    case '*':
        return text[1] == '\0';
    case '0':
        return std::strcmp(text, "0-1") == 0;
    case '1':
        return std::strcmp(text, "1-0") == 0 || std::strcmp(text, "1/2-1/2") == 0 ||
               std::strcmp(text, "1/2") == 0;
    default:
        return false;
    }
}

bool classifyMoveText(BoardState& board, int mode, InputFile* file) {
    char* text = board.moveText;
    text[TEXT_SIZE - 1] = '\0';
    bool endOfFile = false;
    if (startsResult(text)) {
        board.gameOver = 2;
        if (mode == 1 && file != nullptr) endOfFile = skipWhiteSpace(*file);
    }
    deleteMarks(text);
    return endOfFile;
}

namespace {

int terminatedLength(BoardState& board) {
    board.moveText[TEXT_SIZE - 1] = '\0';
    return static_cast<int>(std::strlen(board.moveText));
}

} // namespace

void resolveWhiteMove(BoardState& board) {
    resolveMove(board, WHITE_SIDE, terminatedLength(board));
}
void resolveBlackMove(BoardState& board) {
    resolveMove(board, BLACK_SIDE, terminatedLength(board));
}

void takeWhiteMove(BoardState& board) {
    ++board.moveNumber;
    takeMove(board, 2 * (board.moveNumber - 1) - board.firstPly, WHITE_SIDE, 1);
}

void takeBlackMove(BoardState& board) {
    takeMove(board, 2 * (board.moveNumber - 1) + 1 - board.firstPly, BLACK_SIDE, 0);
}
