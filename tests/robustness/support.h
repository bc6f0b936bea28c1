#pragma once
// Shared pieces of the bad-input tests: a private folder for the files each case writes, and a
// headless replay of a game file with a hand-driven clock.

#include "playback/playback.h"

#include <memory>
#include <string>
#include <vector>

// A fresh folder under the test temp folder, removed with everything in it at the end.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
int countLines(const std::string& text);

// Piece placement fields of FEN, as placementField writes them.
inline const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// A playback whose game file, log and resume file live in `dir`; the library is opened.
std::unique_ptr<Playback> openGames(const ScratchDir& dir, const std::string& gameFile);

struct PlayedGame {
    int gameNumber = 0; // as the record numbers it
    int plies = 0;      // landings until the end
    bool ended = false; // false when the tick budget ran out first
    std::string finalPlacement;
};

// restartPlayback, then timer steps until the game is over. A pause is used up in one step;
// motion goes in steps of `motionStepMs`.
PlayedGame playNextGame(Playback& playback, long tickBudget = 50'000'000,
                        std::int32_t motionStepMs = 1);
// Every game of the file once, in order.
std::vector<PlayedGame> playEveryGame(Playback& playback, std::int32_t motionStepMs = 1);

// A well-formed game with seven tags, and where it ends.
std::string sevenTags(const std::string& white, const std::string& result);
inline const std::string KNOWN_MOVES = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O f6\n"
                                       "6. d4 exd4 7. Nxd4 c5 8. Nb3 Qxd1 9. Rxd1 1-0\n";
inline const int KNOWN_PLIES = 17;
inline const std::string KNOWN_FINAL = "r1b1kbnr/1pp3pp/p4p2/2p5/4P3/1N6/PPP2PPP/RNBR2K1";
std::string knownGame(const std::string& white = "Known");
