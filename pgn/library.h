#pragma once
// The game file: the start-up pass that indexes it, loading one game, the game log and the resume
// file.

#include "chess/board.h"
#include "common/inputfile.h"
#include "pgn/gametext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told the fraction (0 to 1) of the file's bytes the pass has read, now and then; false stops
// the pass.
using IndexProgress = std::function<bool(double fraction)>;

// One instance, program-wide; main thread only (opened before the timer starts; loadGame runs
// inside restartPlayback under the playback lock).
struct GameLibrary {
    std::string fileName = "Korvana.pgn";           // game file, relative to the working folder
    std::string logFileName = "lastgameplayed.txt"; // one line appended per load
    std::string resumeFileName = "Korvana.rsm";     // four bytes rewritten per load
    // false: both files are opened and closed at every load. true: they stay open from the first
    // load to closeLibrary (tools that load thousands of games); the bytes left are the same.
    bool holdLogFiles = false;
    // true: a load whose game lies wholly in the read buffer skips the look at the file's stamp
    // (a system call per load): those bytes were read while the file was the one indexed. For
    // tools that load every game in turn; the viewer looks at every load (false, the default).
    bool trustBufferedGames = false;
    std::FILE* heldLog = nullptr;          // the log while held, or null
    std::FILE* heldResume = nullptr;       // the resume file while held, or null
    unsigned char heldResumeBytes[4] = {}; // the last load's; written by closeLibrary; zeros
    InputFile file;                        // open from openLibrary to closeLibrary
    bool readable = false;                 // false when the game file could not be opened
    bool stopped = false; // true when the progress hook stopped the pass (the library is empty)
    // 32 bits: one file may hold hundreds of thousands of games.
    int32 gameCount = 0;           // games whose result word is followed by more text
    std::vector<int16> moveCounts; // gameCount + 1 entries: words of each move section
    // gameCount + 1 entries: file offset in bytes where each game's tag section starts, so a
    // load reads one game. 64-bit: files over 4 GB.
    std::vector<std::uint64_t> gameOffsets;
    FileStamp stamp;    // the file as the pass found it; another stamp at a load re-indexes
    int16 maxMoves = 0; // largest entry of moveCounts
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

// Opens the file, indexes it in one pass and sizes board.moveTexts. False when the file cannot
// be opened or `progress` stopped the pass (the library is then empty: one game of no words).
bool openLibrary(GameLibrary& library, GameRecord& record, BoardState& board,
                 const IndexProgress& progress = {});
void closeLibrary(GameLibrary& library, BoardState& board);

// The pass, from where library.file stands: each game's offset and word count, gameCount and
// maxMoves. False when `progress` stopped it (the index then holds what was read).
bool indexGames(GameLibrary& library, BoardState& board, const IndexProgress& progress = {});
// Indexes the file again when it is no longer the one the pass read (or could not read).
// True when it did. `nextIndex`, when given, is the game about to be loaded (see
// trustBufferedGames).
bool refreshLibrary(GameLibrary& library, BoardState& board, int32 nextIndex = -1);

// Reads a tag section into library.tags.
void skipTagLines(GameLibrary& library);
// False when the move section ended before a word: at the end of the file (endOfFile is set)
// or at the next game's tags. Nothing is counted or stored then.
bool readMoveWord(GameLibrary& library, BoardState& board);

// Whether the board can play the game whose tags are `tags` and which has `plies` half-moves.
bool isPlayable(const GameTags& tags, int plies);

// Reads game `index` into the move slots and the tags, then logs it and writes the resume file.
// A game file that cannot be opened loads nothing and writes neither. Indexes the file again
// first when it has changed (refreshLibrary), unless the caller has just done so (`refreshed`).
void loadGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 index,
              bool refreshed = false);
void readTags(GameLibrary& library, GameRecord& record);
