#pragma once
// The game file: the two start-up scans, loading one game, the game log and the resume file.

#include "chess/board.h"
#include "common/inputfile.h"
#include "pgn/gametext.h"

#include <cstdint>

#include <string>
#include <vector>

// One instance, program-wide; main thread only (opened before the timer starts; loadGame runs
// inside restartPlayback under the playback lock).
struct GameLibrary {
    std::string fileName = "Korvana.pgn";           // game file, relative to the working folder
    std::string logFileName = "lastgameplayed.txt"; // one line appended per load
    std::string resumeFileName = "Korvana.rsm";     // four bytes rewritten per load
    InputFile file;                                 // open from openLibrary to closeLibrary
    bool readable = false;                          // false when the game file could not be opened
    // 32 bits: one file may hold hundreds of thousands of games.
    int32 gameCount = 0;           // games whose result word is followed by more text
    std::vector<int16> moveCounts; // gameCount + 1 entries: words of each move section
    int16 maxMoves = 0;            // largest entry of moveCounts
    // gameCount + 1 entries: 1 for a game the board can play (standard chess, a readable set-up
    // position if any, at least one move), 0 for one that is passed over.
    std::vector<std::uint8_t> playable;
    int16 endOfFile = 0;     // 1 once a read met the end of the file
    GameTags tags;           // of the tag section read last
    int32 commentClock = -1; // s; the clock reading of the comments before the last word read

    // Set by the caller before the scene is set up.
    int32 firstGame = 1; // 1-based game the first restart plays; past the end: game 1
};

// One instance, program-wide; written by selectNextGame and loadGame on the main thread.
struct GameRecord {
    int32 gameNumber = 0; // 1-based number of the loaded game; 0 before the first
    char tagTexts[TAG_TEXT_COUNT][TEXT_SIZE] = {}; // bracket contents of the first seven tags
    GameTags tags;                                 // how the loaded game is to be played
};

// Scans the file, sizes board.moveTexts and opens the file. False when the file cannot be opened
// (the library is then empty: one game of no words).
bool openLibrary(GameLibrary& library, GameRecord& record, BoardState& board);
void closeLibrary(GameLibrary& library, BoardState& board);

int32 countGames(GameLibrary& library, BoardState& board);
void countMoves(GameLibrary& library, BoardState& board);

// Reads a tag section into library.tags.
void skipTagLines(GameLibrary& library);
// False when the move section ended before a word: at the end of the file (endOfFile is set)
// or at the next game's tags. Nothing is counted or stored then.
bool readMoveWord(GameLibrary& library, BoardState& board);

// Whether the board can play the game whose tags are `tags` and which has `plies` half-moves.
bool isPlayable(const GameTags& tags, int plies);

// Reads game `index` into the move slots and the tags, then logs it and writes the resume file.
// A game file that cannot be opened loads nothing and writes neither.
void loadGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 index);
void readTags(GameLibrary& library, GameRecord& record);
