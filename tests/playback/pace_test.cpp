/*
 * Checks game time, the clock reading scaled by a pace factor and held by a pause, and then what
 * runs on it: the flight of a piece and the faces of the chess clock. setPaceFactor and setPaused
 * take the current reading as the point from which the change counts, so game time doesn't jump
 * there. The later tests run whole moves on a hand-set clock through playbackTick and measure them
 * against the same move at pace 1. Turning the view isn't tied to game time and goes on during a
 * pause.
 */
#include "playback/animation.h"
#include "playback/clock.h"
#include "playback/pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(GameTime, UnchangedItIsTheClockReading) {
    const PlaybackPace pace;
    // Negative readings and both limits have to come through unchanged too, because the clock may
    // wrap.
    for (std::int32_t reading : {0, 1, 1234, -5, std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(gameMillis(pace, reading), reading) << reading;
    }
}

struct FactorCase {
    double factor;
    std::int32_t realRun; // ms after the change
    std::int32_t gameRun; // game ms run in that time
};

TEST(GameTime, RunsAtTheFactorFromTheChangeOn) {
    // Game time counts whole milliseconds and drops the fraction: 3 ms at 0.5 run 1.5 and count as
    // 1, 7 ms at 0.125 run 0.875 and count as 0, and the eighth completes the first.
    for (const FactorCase c :
         {FactorCase{2, 500, 1000}, FactorCase{8, 3, 24}, FactorCase{0.5, 3, 1},
          FactorCase{0.125, 7, 0}, FactorCase{0.125, 8, 1}, FactorCase{0.125, 800000, 100000}}) {
        PlaybackPace pace;
        setPaceFactor(pace, c.factor, 1000);
        EXPECT_EQ(gameMillis(pace, 1000), 1000) << c.factor;
        EXPECT_EQ(gameMillis(pace, 1000 + c.realRun), 1000 + c.gameRun)
            << c.factor << " after " << c.realRun;
    }
}

TEST(GameTime, ChangesKeepItContinuousWithTheFractionsOfAMillisecond) {
    PlaybackPace pace;
    setPaceFactor(pace, 0.125, 1000);
    EXPECT_EQ(gameMillis(pace, 1005), 1000); // 5/8 of a ms run
    setPaceFactor(pace, 0.5, 1005);
    EXPECT_EQ(gameMillis(pace, 1005), 1000);
    // 0.625 + 0.5 = 1.125 passes a whole millisecond. Had the change at 1005 dropped the fraction,
    // only 0.5 would have run and game time would still read 1000.
    EXPECT_EQ(gameMillis(pace, 1006), 1001); // 5/8 + 1/2
    setPaceFactor(pace, 1, 1006);
    EXPECT_EQ(gameMillis(pace, 1106), 1101);
}

TEST(GameTime, StandsStillWhilePausedAndGoesOnFromThere) {
    PlaybackPace pace;
    setPaceFactor(pace, 2, 0);
    // 1000 ms at factor 2 have run, so game time holds at 2000. The 89000 ms of the pause add
    // nothing, and the 10 ms after it add 20.
    setPaused(pace, true, 1000);
    EXPECT_TRUE(pace.paused);
    for (std::int32_t reading : {1000, 1001, 5000, 90000})
        EXPECT_EQ(gameMillis(pace, reading), 2000);
    setPaused(pace, false, 90000);
    EXPECT_EQ(gameMillis(pace, 90010), 2020);
}

TEST(GameTime, PaceStaysWithinAnEighthAndEight) {
    PlaybackPace pace;
    // From 1 the third doubling reaches 8 and the rest are held there; from 8 the sixth halving
    // reaches 0.125.
    for (int i = 0; i < 6; ++i) setPaceFactor(pace, pace.factor * 2, 0);
    EXPECT_EQ(pace.factor, FASTEST_PACE);
    for (int i = 0; i < 10; ++i) setPaceFactor(pace, pace.factor / 2, 0);
    EXPECT_EQ(pace.factor, SLOWEST_PACE);
    // NaN compares false with both bounds, so a plain range check would let it through. Zero ends
    // at the lower bound; standing still is left to setPaused.
    setPaceFactor(pace, std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(pace.factor, SLOWEST_PACE);
    setPaceFactor(pace, 0, 0);
    EXPECT_EQ(pace.factor, SLOWEST_PACE);
}

TEST(GameTime, FollowsTheClockAcrossItsWrap) {
    PlaybackPace pace;
    const std::int32_t nearWrap = std::numeric_limits<std::int32_t>::max() - 10;
    setPaceFactor(pace, 2, nearWrap);
    const std::int32_t before = gameMillis(pace, nearWrap);
    // The sum is made unsigned because signed overflow is undefined. The later reading comes out
    // negative, yet it is 20 ms on, in which game time runs 40.
    const auto past = static_cast<std::int32_t>(static_cast<std::uint32_t>(nearWrap) + 20u);
    const std::int32_t after = gameMillis(pace, past);
    EXPECT_EQ(millisBetween(before, after), 40);
}

// One move on a manual clock with 1 ms timer steps, as the viewer's timer runs it.
struct MoveRun {
    int ticksToLanding = -1; // real ms from the aim (with its 400 ms pause) to the landing
    float highest = 0;       // greatest lift on the way
    float earlyLift = 0;     // lift after 30 ms of travel in game time
};

// Plays one hand-set move to its landing and measures it. The result word is the only word loaded,
// so gameOver turns nonzero at the landing and ends the loop; without a landing ticksToLanding
// stays -1.
MoveRun runMove(double factor, int fromRow, int fromFile, int toRow, int toFile) {
    MilliClock clock;
    clock.manual = true;
    clock.manualMs = 10000;
    PlaybackPace pace;
    setPaceFactor(pace, factor, millisNow(clock));
    BoardState board;
    board.moveTexts.assign(1, MoveSlot{});
    std::strcpy(board.moveTexts[0].data(), "1-0");
    board.loadedSlots = 1;
    resetBoard(board);
    board.fromRow = static_cast<int16>(fromRow);
    board.fromFile = static_cast<int16>(fromFile);
    board.toRow = static_cast<int16>(toRow);
    board.toFile = static_cast<int16>(toFile);
    board.pieceMoving = 1;
    PieceAnimation animation;
    ViewState view;
    aimMoveAnimation(board, animation, clock, pace);
    // The pause that a landing gives the following move is set by hand, as this move doesn't
    // follow one.
    animation.settleMs = 400;

    MoveRun run;
    // The limit lies far above the slowest run used here, the knight at 0.125 with about (400 +
    // 952) * 8 = 10816 ms.
    for (int ms = 1; ms <= 200000; ++ms) {
        clock.manualMs += 1;
        playbackTick(board, animation, view, clock, pace);
        if (board.gameOver != 0) {
            run.ticksToLanding = ms;
            break;
        }
        run.highest = std::max(run.highest, animation.height);
        // The tick at which 400 ms of pause and 30 ms of travel have run in game time: 430 at pace
        // 1, 3440 at 0.125, and 53.75 rounded to 54 at pace 8.
        if (ms == std::lround((400 + 30) / factor)) run.earlyLift = animation.height;
    }
    return run;
}

struct PaceCase {
    double factor;
    int fromRow, fromFile, toRow, toFile;
};

// The pace scales the whole move, its pause, travel and lift, against the same move at pace 1
// run in the same test.
TEST(PlaybackPaceTest, AMoveTakesTheTimeOfPaceOneDividedByThePace) {
    for (const PaceCase c :
         {PaceCase{2, 6, 4, 5, 4}, PaceCase{2, 7, 1, 5, 2}, PaceCase{8, 6, 4, 4, 4},
          PaceCase{0.5, 6, 4, 5, 4}, PaceCase{0.125, 7, 1, 5, 2}, PaceCase{4, 0, 0, 3, 3}}) {
        const MoveRun reference = runMove(1, c.fromRow, c.fromFile, c.toRow, c.toFile);
        const MoveRun paced = runMove(c.factor, c.fromRow, c.fromFile, c.toRow, c.toFile);
        ASSERT_GT(reference.ticksToLanding, 0);
        // At 0.125 one ms of game time spans 8 real ones, so the tolerance below, 2 + 1 / factor,
        // widens to 10 there and stays close to 2 at pace 8.
        ASSERT_GT(paced.ticksToLanding, 0) << c.factor;
        // Steps are whole ms of real and of game time: a few ms either way.
        EXPECT_NEAR(paced.ticksToLanding, reference.ticksToLanding / c.factor, 2 + 1 / c.factor)
            << "pace " << c.factor;
        // The lift keeps its arc in game time: as high, and as far up early in the travel.
        EXPECT_NEAR(paced.highest, reference.highest, 0.02 * reference.highest)
            << "pace " << c.factor;
        EXPECT_NEAR(paced.earlyLift, reference.earlyLift, 0.03 * reference.earlyLift)
            << "pace " << c.factor;
    }
}

TEST(PlaybackPaceTest, DoublingThePaceLandsAOneSquareMoveInHalfTheTime) {
    const MoveRun one = runMove(1, 6, 4, 5, 4);
    const MoveRun two = runMove(2, 6, 4, 5, 4);
    EXPECT_EQ(one.ticksToLanding, 400 + 714);
    EXPECT_NEAR(two.ticksToLanding, (400 + 714) / 2.0, 1);
}

TEST(PlaybackPaceTest, PausedNothingMovesButTheViewAndTheMoveGoesOnAfterwards) {
    const MoveRun reference = runMove(1, 7, 1, 5, 2);

    MilliClock clock;
    clock.manual = true;
    PlaybackPace pace;
    BoardState board;
    board.moveTexts.assign(1, MoveSlot{});
    std::strcpy(board.moveTexts[0].data(), "1-0");
    board.loadedSlots = 1;
    resetBoard(board);
    board.fromRow = 7, board.fromFile = 1, board.toRow = 5, board.toFile = 2;
    board.pieceMoving = 1;
    PieceAnimation animation;
    ViewState view;
    view.spinning = 1;
    view.spinSpeed = 1;
    aimMoveAnimation(board, animation, clock, pace);
    animation.settleMs = 400;
    auto tick = [&] {
        clock.manualMs += 1;
        playbackTick(board, animation, view, clock, pace);
    };
    // That is the 400 ms of pause and 300 of the knight's 952 ms of travel, so the piece is held
    // in mid-air.
    for (int ms = 0; ms < 700; ++ms) tick(); // in flight
    setPaused(pace, true, millisNow(clock));
    const PieceAnimation held = animation;
    const float angle = view.spinAngle;
    // The timer steps go on through the pause; it is game time that stands still, not the calls.
    for (int ms = 0; ms < 5000; ++ms) tick();
    EXPECT_EQ(animation.x, held.x);
    EXPECT_EQ(animation.z, held.z);
    EXPECT_EQ(animation.height, held.height);
    EXPECT_EQ(board.gameOver, 0);
    EXPECT_NE(view.spinAngle, angle);

    setPaused(pace, false, millisNow(clock));
    int more = 0;
    // The cap ends the loop, and fails the check after it, should the move not go on.
    while (board.gameOver == 0 && more < 20000) {
        tick();
        ++more;
    }
    // The 5000 paused ticks aren't counted: 700 before the pause and about 652 after it make up
    // the reference's 1352.
    EXPECT_NEAR(700 + more, reference.ticksToLanding, 1);
}

// The faces keep game time: a faster pace charges more per real ms, a pause nothing.
TEST(PlaybackPaceTest, TheClockFacesRunOnGameTime) {
    MilliClock clock;
    clock.manual = true;
    clock.manualMs = 5000;
    PlaybackPace pace;
    BoardState board;
    board.moveNumber = 1;
    board.sideToMove = 0;
    board.whiteRunning = 0;
    ChessClock chessClock;
    chessClock.lastTick = 5000;

    setPaceFactor(pace, 4, 5000);
    clock.manualMs += 250;
    updateClock(chessClock, board, clock, pace);
    // 250 ms at factor 4 charge 1000.
    EXPECT_EQ(chessClock.blackMillis, 1000);

    setPaused(pace, true, millisNow(clock));
    clock.manualMs += 3000;
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMillis, 1000);

    // Both calls get the same reading, so no game time runs between the end of the pause and the
    // change of pace. The 100 ms after them add 50.
    setPaused(pace, false, millisNow(clock));
    setPaceFactor(pace, 0.5, millisNow(clock));
    clock.manualMs += 100;
    updateClock(chessClock, board, clock, pace);
    EXPECT_EQ(chessClock.blackMillis, 1050);
}

} // namespace
