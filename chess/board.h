#pragma once
// The game being replayed: board, move under way, captured pieces, clock side, move texts.

#include "chess/types.h"

#include <vector>

// One instance for the whole program, shared by the main thread and the playback timer thread.
// Every field is read and written only under the playback lock (see playback/playback.h):
// the timer thread writes it at a landing (commitAndAdvance), the main thread in restartPlayback
// and while loading; the frame reads it.
struct BoardState {
    char squares[SQUARE_COUNT] = {}; // board letters by index; ' ' empty
    char pending[SQUARE_COUNT] = {}; // 0: unchanged by the move under way, else the letter it takes
    int16 sideToMove = 0;            // 0: white's move is taken next, 1: black's
    int16 moveNumber = 0;            // full-move number of the move under way; 0 after reset
    char moveText[TEXT_SIZE] = {};   // move text being read, classified and resolved
    int16 moverLetter = 'p';         // board letter of the moving piece
    int16 fromRow = 0, fromFile = 0; // origin of the move under way
    int16 toRow = 0, toFile = 0;     // target (the king's for castling)
    int16 moverIsWhite = 1;          // 1 while white's resolved move is played
    int16 whiteRunning = 1;          // clock face that runs: 1 white's, 0 black's
    std::vector<MoveSlot> moveTexts; // GameLibrary::maxMoves slots; sized by openLibrary only
    int32 loadedSlots = 0;           // slots the last load filled; moves past them end the game
    int16 capturedWhite[CAPTURE_SLOTS] = {}; // white letters taken, in order; 0 = unused
    int16 capturedWhiteCount = 0;
    int16 capturedBlack[CAPTURE_SLOTS] = {}; // black letters taken, in order; 0 = unused
    int16 capturedBlackCount = 0;
    int16 gameOver = 0;    // 0 in play; 2 once the result word was taken
    int16 pieceMoving = 0; // 1 while the move under way carries a piece; 0 when it moves nothing
    int32 firstPly = 0;    // half-move number of slot 0 from the game's start; 0 unless set up
    std::vector<int32> moveClocks; // s on the mover's clock after each slot's move; -1 unknown
    int32 landedClock = -1;        // s; the recorded clock of the last move landed, -1 none
    int16 landedClockWhite = 1;    // 1 when that move was white's
    int32 clockLandings = 0;       // landings that brought a recorded clock; only ever counts up
};

void resetBoard(BoardState& board);
// The slot of the move under way (0 for the game's first); meaningful once a move was taken.
int32 slotInFlight(const BoardState& board);
void commitAndAdvance(BoardState& board);
void recordCapture(BoardState& board, int16 letter);
