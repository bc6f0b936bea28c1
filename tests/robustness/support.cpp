/*
 * Gives the robustness tests scratch folders, file helpers, PGN text and a playback that runs on a
 * manual clock. A test writes its games into a ScratchDir, openGames loads them, and playNextGame
 * or playEveryGame steps them to their end. The log and resume files are placed in the same
 * folder, so they go when it does.
 */
#include "support.h"

#include "chess/fen.h"
#include "playback/restart.h"
#include "playback/simulate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

ScratchDir::ScratchDir() {
    std::string pattern = testing::TempDir() + "robustnessXXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code a failed removal is not thrown out of the destructor, which would end the
    // test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE leaves only this function, so the calling test runs on after a failed write.
    ASSERT_TRUE(out.good()) << path;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

std::unique_ptr<Playback> openGames(const ScratchDir& dir, const std::string& gameFile) {
    auto playback = std::make_unique<Playback>();
    playback->library.fileName = gameFile;
    playback->library.logFileName = dir.file("lastgameplayed.txt");
    playback->library.resumeFileName = dir.file("Korvana.rsm");
    playback->clock.manual = true;
    openLibrary(playback->library, playback->record, playback->board);
    return playback;
}

PlayedGame playNextGame(Playback& playback, long tickBudget, std::int32_t motionStepMs) {
    {
        std::lock_guard<std::mutex> hold(playback.lock);
        restartPlayback(playback);
    }
    PlayedGame game;
    game.gameNumber = playback.record.gameNumber;
    // A game cut off by the budget comes back with ended false and the plies counted so far.
    while (playback.board.gameOver == 0 && tickBudget-- > 0)
        if (simulatedStep(playback, motionStepMs)) ++game.plies;
    game.ended = playback.board.gameOver != 0;
    game.finalPlacement = placementField(playback.board);
    return game;
}

std::vector<PlayedGame> playEveryGame(Playback& playback, std::int32_t motionStepMs) {
    std::vector<PlayedGame> games;
    // Games the board cannot play are passed over by the restart; each of the others once.
    int count = 0;
    for (std::uint8_t playable : playback.library.playable) count += playable;
    // gameCount is one below the number of games: a file of three gives 2, hence three rounds.
    if (count == 0) count = playback.library.gameCount + 1;
    for (int i = 0; i < count; ++i)
        games.push_back(playNextGame(playback, 50'000'000, motionStepMs));
    return games;
}

std::string sevenTags(const std::string& white, const std::string& result) {
    return "[Event \"Test\"]\n[Site \"Here\"]\n[Date \"2001.01.01\"]\n[Round \"1\"]\n[White \"" +
           white + "\"]\n[Black \"Other\"]\n[Result \"" + result + "\"]\n";
}

std::string knownGame(const std::string& white) {
    // The tags already end in a newline, so this one makes the blank line before the moves.
    return sevenTags(white, "1-0") + "\n" + KNOWN_MOVES;
}
