// The playback under what a user does to it: Enter held down, the window minimised in the
// middle of a move, a viewer left running until the millisecond clock wraps.
#include "support.h"

#include "chess/fen.h"
#include "playback/clock.h"
#include "playback/restart.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

int openFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void restart(Playback& p) {
    std::lock_guard<std::mutex> hold(p.lock);
    restartPlayback(p);
}

void tick(Playback& p, std::int32_t ms) {
    p.clock.manualMs.fetch_add(ms);
    playbackTickLocked(p);
}

// Ticks of one ms until the move under way has landed (the side to move changes).
void untilLanded(Playback& p) {
    const int16 side = p.board.sideToMove;
    for (int i = 0; i < 20000 && p.board.sideToMove == side && p.board.gameOver == 0; ++i)
        tick(p, 1);
}

void playToEnd(Playback& p) {
    for (long i = 0; i < 10'000'000 && p.board.gameOver == 0; ++i)
        tick(p, p.animation.settleMs > 0 ? p.animation.settleMs : 1);
}

// Every restart, wherever it came, leaves the next game at its first move and nothing of the
// game it cut off.
TEST(PlaybackAbuse, EnterHeldDownRestartsCleanlyEveryTime) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"),
               knownGame("One") + "\n" + knownGame("Two") + "\n" + knownGame("Three"));
    auto p = openGames(dir, dir.file("games.pgn"));
    ASSERT_EQ(p->library.gameCount, 2);
    const int filesBefore = openFileCount();

    constexpr int RESTARTS = 3000;
    for (int i = 0; i < RESTARTS; ++i) {
        restart(*p);
        ASSERT_EQ(p->record.gameNumber, i % 3 + 1);
        const BoardState& b = p->board;
        ASSERT_EQ(b.gameOver, 0);
        ASSERT_EQ(b.moveNumber, 1);
        ASSERT_EQ(b.sideToMove, 1);
        ASSERT_EQ(b.capturedWhiteCount + b.capturedBlackCount, 0);
        ASSERT_EQ(b.squares[squareIndex(6, 4)], EMPTY_SQUARE); // e2 left for e4
        ASSERT_EQ(b.pending[squareIndex(4, 4)], 'p');
        ASSERT_EQ(p->animation.settleMs, 1200);
        ASSERT_EQ(p->chessClock.whiteMinutes, 20);
        ASSERT_EQ(p->chessClock.blackMinutes, 20);
        // Between presses: nothing, part of the pause, or well into the game.
        for (int t = 0; t < i % 11; ++t) tick(*p, i % 2 ? 1 : 400);
    }
    EXPECT_EQ(openFileCount(), filesBefore);
    EXPECT_EQ(countLines(readBytes(dir.file("lastgameplayed.txt"))), RESTARTS);
    // The game after all that plays whole.
    restart(*p);
    playToEnd(*p);
    EXPECT_EQ(placementField(p->board), KNOWN_FINAL);
}

// Minimised, the viewer draws no frames while the timer runs on: the move under way lands and
// the game goes on; when the frames come back the clock faces carry on from the time they missed.
TEST(PlaybackAbuse, MinimisedDuringAMoveTheTimerCarriesOn) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame());
    auto p = openGames(dir, dir.file("games.pgn"));
    restart(*p);
    tick(*p, 1200);                            // the pause
    for (int i = 0; i < 100; ++i) tick(*p, 1); // e2 on its way to e4
    updateClock(p->chessClock, p->board, p->clock, p->pace);
    for (int t = 0; t < 5000; ++t) tick(*p, 1); // five seconds hidden
    EXPECT_EQ(p->board.squares[squareIndex(4, 4)], 'p');
    EXPECT_GE(p->board.moveNumber, 2);
    updateClock(p->chessClock, p->board, p->clock, p->pace);
    EXPECT_NEAR(p->chessClock.whiteMillis + p->chessClock.blackMillis, 5000, 1100);
    playToEnd(*p);
    EXPECT_EQ(placementField(p->board), KNOWN_FINAL);
}

// The whole process held while minimised (no steps, no frames) for ten minutes in the middle of
// a move: the one late step lands the move on its square, the faces are charged the ten minutes
// a minute per frame, and the game goes on unchanged.
TEST(PlaybackAbuse, HeldDuringAMoveTheMoveStillLands) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame());
    auto p = openGames(dir, dir.file("games.pgn"));
    restart(*p);
    tick(*p, 1200);
    untilLanded(*p); // e4
    tick(*p, 400);
    for (int i = 0; i < 100; ++i) tick(*p, 1); // e7 on its way to e5
    updateClock(p->chessClock, p->board, p->clock, p->pace);
    ASSERT_EQ(p->board.sideToMove, 0);

    p->clock.manualMs.fetch_add(10 * 60 * 1000);
    tick(*p, 1); // one late step for the whole stretch: it lands
    EXPECT_EQ(p->board.sideToMove, 1);
    EXPECT_EQ(p->board.squares[squareIndex(3, 4)], 'P'); // e5, committed with the next move
    EXPECT_EQ(p->board.squares[squareIndex(1, 4)], EMPTY_SQUARE);

    for (int frame = 0; frame < 30; ++frame)
        updateClock(p->chessClock, p->board, p->clock, p->pace);
    const float total = p->chessClock.whiteMinutes + p->chessClock.blackMinutes;
    EXPECT_GE(total, 40 - 11);
    EXPECT_LE(total, 40 - 9);

    playToEnd(*p);
    EXPECT_EQ(placementField(p->board), KNOWN_FINAL);
}

// Hidden for longer than a face holds: the face stops, it never runs on below zero.
TEST(PlaybackAbuse, HiddenForAnHourTheFaceStops) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame());
    auto p = openGames(dir, dir.file("games.pgn"));
    restart(*p);
    tick(*p, 1200);
    untilLanded(*p); // white's first move landed: the clock runs for black
    updateClock(p->chessClock, p->board, p->clock, p->pace);
    p->clock.manualMs.fetch_add(60 * 60 * 1000);
    for (int frame = 0; frame < 200; ++frame)
        updateClock(p->chessClock, p->board, p->clock, p->pace);
    const float minutes = std::min(p->chessClock.whiteMinutes, p->chessClock.blackMinutes);
    EXPECT_LT(minutes, 0);
    EXPECT_GE(minutes, -1);
}

// After about 24.8 days the 32-bit millisecond reading wraps; the moves go on across it.
TEST(PlaybackAbuse, ClockWrapDuringAGame) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame());
    auto p = openGames(dir, dir.file("games.pgn"));
    p->clock.manualMs = INT32_MAX - 3000;
    restart(*p);
    playToEnd(*p);
    EXPECT_EQ(placementField(p->board), KNOWN_FINAL);
    EXPECT_LT(p->clock.manualMs.load(), 0); // the wrap was crossed
}

} // namespace
