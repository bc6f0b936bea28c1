// replay [FILE]: plays every game of a game file against a simulated clock and prints, per game,
// the number of half-moves, the final position and the captured pieces.

#include "chess/fen.h"
#include "common/inputfile.h"
#include "playback/animation.h"
#include "playback/playback.h"
#include "playback/restart.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

namespace {

void addCapturedList(std::string& line, const int16* letters, int16 count) {
    const std::size_t before = line.size();
    for (int i = 0; i < count && i < CAPTURE_SLOTS; ++i) line += static_cast<char>(letters[i]);
    if (line.size() == before) line += '-';
}

void addNumber(std::string& line, int value) {
    char digits[16];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Opened as the viewer opens it: a FIFO or a device is refused at once, never waited for.
bool readable(const std::string& name) {
    InputFile in;
    const bool ok = openInput(in, name.c_str());
    closeInput(in);
    return ok;
}

// Plays the loaded game to its result, landing each move at once with the board's part of the
// timer step's landing: the boards are those of the viewer's playback, and no animation is aimed
// that nobody sees. The number of landings that hand the move to the other side is the number of
// half-moves. False when the game does not end within one landing per stored word.
bool playToEnd(Playback& playback, int& plies) {
    plies = 0;
    const long landingLimit = static_cast<long>(playback.board.moveTexts.size()) + 2;
    for (long landings = 0; playback.board.gameOver == 0; ++landings) {
        if (landings > landingLimit) return false;
        const int16 side = playback.board.sideToMove;
        landMove(playback.board);
        if (playback.board.sideToMove != side) ++plies;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    auto playback = std::make_unique<Playback>();
    playback->library.fileName = argc > 1 ? argv[1] : "Korvana.pgn";
    playback->clock.manual = true;
    // Thousands of loads: the log and the resume file stay open instead of being opened per game.
    playback->library.holdLogFiles = true;
    // Read once from start to end: the games already in the read buffer need no look at the
    // file's stamp each.
    playback->library.trustBufferedGames = true;

    const std::string& name = playback->library.fileName;
    if (!readable(name) || !openLibrary(playback->library, playback->record, playback->board)) {
        std::fprintf(stderr, "replay: cannot read the game file \"%s\"\n", name.c_str());
        return 1;
    }

    const int games = playback->library.gameCount + 1;
    int status = 0;
    // Each game the viewer plays, once, in file order; those it passes over are not printed.
    int toPlay = 0;
    for (std::uint8_t playable : playback->library.playable) toPlay += playable;
    if (toPlay == 0) toPlay = games; // the restart then takes every game in turn
    std::string line;
    for (int played = 0; played < toPlay; ++played) {
        playback->clock.manualMs = 0;
        {
            std::lock_guard<std::mutex> hold(playback->lock);
            restartPlayback(*playback);
        }
        const int n = playback->record.gameNumber;
        int plies = 0;
        if (!playToEnd(*playback, plies)) {
            std::fprintf(stderr, "replay: game %d of %d did not reach its end\n",
                         static_cast<int>(n), games);
            status = 1;
            break;
        }
        // Put together in one string kept across games and written in one call: a file may hold
        // hundreds of thousands of games.
        const BoardState& board = playback->board;
        line.assign("game ");
        addNumber(line, playback->record.gameNumber);
        line += " of ";
        addNumber(line, games);
        line += ": ";
        addNumber(line, plies);
        line += " plies, final ";
        line += placementField(board);
        line += ", taken white: ";
        addCapturedList(line, board.capturedWhite, board.capturedWhiteCount);
        line += ", taken black: ";
        addCapturedList(line, board.capturedBlack, board.capturedBlackCount);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    closeLibrary(playback->library, playback->board);
    return status;
}
