/*
 * Feeds updateClock hand-set readings and checks what each face of the chess clock is charged. An
 * update adds the time since lastTick to the face that whiteRunning picks, and takes a minute off
 * once that face's millis pass 60000. Standing still comes in two forms: until the first move has
 * landed lastTick goes along with the clock, while after the game's end or with a run-out face it
 * stays where it was.
 */
#include "playback/clock.h"

#include <gtest/gtest.h>

namespace {

// A clock in the running state: black's first move under way after white's has landed.
struct ClockFixture : ::testing::Test {
    MilliClock clock;
    PlaybackPace pace; // game time is the clock reading unless a test changes it
    BoardState board;
    ChessClock chessClock;

    void SetUp() override {
        clock.manual = true;
        clock.manualMs = 5000;
        board.moveNumber = 1;
        board.sideToMove = 0;
        board.whiteRunning = 0;
        // lastTick starts equal to the reading, so a test's first advance is exactly the time to
        // be charged.
        chessClock.lastTick = 5000;
    }
    void advance(std::int32_t ms) { clock.manualMs += ms; }
};

TEST_F(ClockFixture, TheRunningFaceGainsTheElapsedTimeAndRenewsLastTick) {
    advance(250);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMillis, 250);
    EXPECT_EQ(chessClock.whiteMillis, 0);
    EXPECT_EQ(chessClock.lastTick, 5250);

    board.whiteRunning = 1;
    advance(40);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.whiteMillis, 40);
    EXPECT_EQ(chessClock.blackMillis, 250);
}

TEST_F(ClockFixture, Exactly60000TakesNoMinuteTheNextMillisecondDoes) {
    chessClock.blackMillis = 59000;
    advance(1000);
    updateClock(chessClock, board, clock, pace);
    // A minute goes only when the millis exceed 60000; 60001 takes one and leaves 1.
    EXPECT_EQ(chessClock.blackMillis, 60000);
    EXPECT_EQ(chessClock.blackMinutes, 20);

    advance(1);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMinutes, 19);
    EXPECT_EQ(chessClock.blackMillis, 1);
}

TEST_F(ClockFixture, AHiddenStretchTakesOneMinutePerUpdate) {
    advance(185000); // three minutes and five seconds unseen
    updateClock(chessClock, board, clock, pace);
    // 185000 - 60000 = 125000. The next two updates, with no time passed, bring 65000 and then
    // 5000, which is under the limit, so the fourth takes nothing.
    EXPECT_EQ(chessClock.blackMinutes, 19);
    EXPECT_EQ(chessClock.blackMillis, 125000);
    updateClock(chessClock, board, clock, pace);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMinutes, 17);
    EXPECT_EQ(chessClock.blackMillis, 5000);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMinutes, 17);
}

TEST_F(ClockFixture, ARunOutFaceStopsAndLeavesLastTickThenTheOtherFaceIsChargedInFull) {
    // 59990 + 20 = 60010 passes the limit with no minute left, which gives minute -1 and 10 ms
    // over. From then on this face is charged nothing.
    chessClock.blackMinutes = 0;
    chessClock.blackMillis = 59990;
    advance(20);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMinutes, -1);
    EXPECT_EQ(chessClock.blackMillis, 10);
    EXPECT_EQ(chessClock.lastTick, 5020);

    advance(3000);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMinutes, -1);
    EXPECT_EQ(chessClock.blackMillis, 10);
    EXPECT_EQ(chessClock.lastTick, 5020);

    board.whiteRunning = 1;
    advance(7);
    updateClock(chessClock, board, clock, pace);
    // lastTick stood at 5020 while black's face was out, so white pays for that stretch as well:
    // 3000 + 7.
    EXPECT_EQ(chessClock.whiteMillis, 3007);
}

TEST_F(ClockFixture, GameOverFreezesBothFacesAndLastTick) {
    board.gameOver = 2;
    advance(900);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMillis, 0);
    EXPECT_EQ(chessClock.whiteMillis, 0);
    EXPECT_EQ(chessClock.lastTick, 5000);
}

struct StillCase {
    int16 moveNumber;
    int16 sideToMove;
    int16 gameOver;
};

class ClockStandsStillTest : public ClockFixture,
                             public ::testing::WithParamInterface<StillCase> {};

// Before a move is taken and while white's first is shown (even when that first word was the
// result): nothing is charged and lastTick follows the clock.
TEST_P(ClockStandsStillTest, NothingIsChargedAndLastTickFollows) {
    board.moveNumber = GetParam().moveNumber;
    board.sideToMove = GetParam().sideToMove;
    board.gameOver = GetParam().gameOver;
    board.whiteRunning = 1;
    advance(1500);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.whiteMillis, 0);
    EXPECT_EQ(chessClock.blackMillis, 0);
    EXPECT_EQ(chessClock.lastTick, 6500);
}

// The last case has gameOver set, yet lastTick is expected at 5000 + 1500. The first-move rule
// thus goes ahead of the game-over rule, which would leave it at 5000.
INSTANTIATE_TEST_SUITE_P(FirstMove, ClockStandsStillTest,
                         ::testing::Values(StillCase{0, 0, 0}, StillCase{1, 1, 0},
                                           StillCase{1, 1, 2}));

TEST_F(ClockFixture, TheFirstMoveHasLandedOnceBlacksMoveIsTaken) {
    // White's first move shown: still. Black's first move taken (side back to 0): running.
    board.sideToMove = 1;
    board.whiteRunning = 1;
    advance(800);
    updateClock(chessClock, board, clock, pace);
    // The move number is 1 in both halves; it is sideToMove that ends the standstill. lastTick
    // followed the clock through the 800 ms, so black pays only for the 30 after them.
    board.sideToMove = 0;
    board.whiteRunning = 0;
    advance(30);
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.whiteMillis, 0);
    EXPECT_EQ(chessClock.blackMillis, 30);
}

} // namespace
