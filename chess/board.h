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
    int16 gameOver = 0; // 0 in play; 2 once the result word was taken
};

void resetBoard(BoardState& board);
void commitAndAdvance(BoardState& board);
void recordCapture(BoardState& board, int16 letter);
