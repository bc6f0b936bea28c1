/*
 * Flies pieces across the board on a hand-set millisecond clock and checks speed, lift, pause and
 * landing against worked-out numbers. A test either aims one move by hand or loads move words and
 * lets beginMoveAnimation take the first. Ticks then go through playbackTick, which uses up the
 * pause, moves the piece and, at the landing, commits the move and takes the next word. The last
 * tests compare the timer's landing with the one made on the board alone, and check which clock
 * face runs after a move.
 */
#include "playback/animation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// A board holding the given move words as a loaded game, in the initial position.
void loadWords(BoardState& board, std::initializer_list<const char*> words) {
    // Assigning fresh slots drops the texts of an earlier load; strncpy pads a shorter word with
    // zeros up to MAX_WORD.
    board.moveTexts.assign(words.size(), MoveSlot{});
    int slot = 0;
    for (const char* word : words) std::strncpy(board.moveTexts[slot++].data(), word, MAX_WORD);
    board.loadedSlots = static_cast<int32>(words.size());
    resetBoard(board);
}

struct AnimationFixture : ::testing::Test {
    MilliClock clock;
    PlaybackPace pace; // never changed: game time is the clock reading
    BoardState board;
    PieceAnimation animation;
    ViewState view;

    // In manual mode the clock stands until a test moves it, so the results don't depend on the
    // machine's speed.
    void SetUp() override { clock.manual = true; }
    void tick(std::int32_t ms = 1) {
        clock.manualMs += ms;
        playbackTick(board, animation, view, clock, pace);
    }
    // Ticks 1 ms at a time until the move under way lands; returns the ms it took.
    int ticksToLanding(int limit) {
        // A landing takes the next word, and that turns sideToMove over even when the word is a
        // result, so the change marks the landing. The returned count includes the landing tick.
        const int16 side = board.sideToMove;
        for (int ms = 1; ms <= limit; ++ms) {
            tick();
            if (board.sideToMove != side) return ms;
        }
        // No landing within the limit. The callers expect a positive number, so -1 fails them.
        return -1;
    }
    // Sets the move from (fromRow, fromFile) to (toRow, toFile) in flight, with the game's result
    // word as the next word, so the landing ends the game.
    void aim(int fromRow, int fromFile, int toRow, int toFile) {
        // loadWords resets the board, so it has to come before the squares of the move are
        // written. aimMoveAnimation comes after them, since start, target and velocity follow from
        // those squares.
        loadWords(board, {"1-0"});
        board.fromRow = static_cast<int16>(fromRow);
        board.fromFile = static_cast<int16>(fromFile);
        board.toRow = static_cast<int16>(toRow);
        board.toFile = static_cast<int16>(toFile);
        board.pieceMoving = 1;
        aimMoveAnimation(board, animation, clock, pace);
    }
};

// In the table the factor comes to (8 - rows) * (8 - files) / 2 rounded down, with rows and files
// the distances moved: a knight gets 6 * 7 / 2 = 21, one diagonal step 49 / 2 = 24. Seven squares
// diagonally would give 1 / 2 = 0, a piece that never arrives, and take 2 instead.
struct TravelCase {
    const char* name;
    int fromRow, fromFile, toRow, toFile;
    int factor;  // F of the velocity formula
    int landMin; // ms of 1 ms steps until the landing: the travel time, one ms short, and
    int landMax; // one more where the travel time is whole and rounding decides
};

// googletest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const TravelCase& c, std::ostream* out) {
    *out << c.name;
}

class TravelTimeTest : public AnimationFixture, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TravelTimeTest, SpeedAndLandingFollowTheDistance) {
    const TravelCase& c = GetParam();
    aim(c.fromRow, c.fromFile, c.toRow, c.toFile);
    EXPECT_EQ(speedFactor(c.fromRow, c.fromFile, c.toRow, c.toFile), c.factor);
    // Squares are 14 units wide and the board's centre is at 0, so the middle of file or row 0
    // lies at -49 and that of 7 at 49.
    EXPECT_FLOAT_EQ(animation.startX, 14 * c.fromFile - 49);
    EXPECT_FLOAT_EQ(animation.startZ, 14 * c.fromRow - 49);
    EXPECT_FLOAT_EQ(animation.targetX, 14 * c.toFile - 49);
    EXPECT_FLOAT_EQ(animation.targetZ, 14 * c.toRow - 49);
    // Velocity grows with the distance on its axis, so both axes arrive together after 20000 /
    // factor ms, for a knight 20000 / 21 = 952.4. The sign gives the direction, negative towards
    // row 0 or file 0.
    EXPECT_DOUBLE_EQ(animation.velocityX, c.factor * 14.0 * (c.toFile - c.fromFile) / 20000.0);
    EXPECT_DOUBLE_EQ(animation.velocityZ, c.factor * 14.0 * (c.toRow - c.fromRow) / 20000.0);

    // The slowest case needs 10000 ms, so the limit leaves twice that.
    const int landed = ticksToLanding(20000);
    EXPECT_GE(landed, c.landMin);
    EXPECT_LE(landed, c.landMax);
    // The landing sets the pause for a next move even though the result word has just ended the
    // game.
    EXPECT_EQ(animation.settleMs, 400);
    EXPECT_EQ(board.gameOver, 2);
}

// A travel of 714.3 ms lands at tick 714, when less than one ms of way is left. With factor 20 the
// way takes exactly 1000 ms: at tick 999 just one ms of way remains, and rounding decides whether
// that tick or the next one lands.
INSTANTIATE_TEST_SUITE_P(
    Moves, TravelTimeTest,
    ::testing::Values(TravelCase{"OneStraightUp", 6, 4, 5, 4, 28, 714, 714},
                      TravelCase{"OneStraightLeft", 3, 3, 3, 2, 28, 714, 714},
                      TravelCase{"TwoStraight", 6, 4, 4, 4, 24, 833, 833},
                      TravelCase{"OneDiagonal", 4, 4, 3, 3, 24, 833, 833},
                      TravelCase{"CastlingKing", 7, 4, 7, 6, 24, 833, 833},
                      TravelCase{"Knight", 7, 1, 5, 2, 21, 952, 952},
                      TravelCase{"KnightSideways", 0, 6, 1, 4, 21, 952, 952},
                      TravelCase{"ThreeStraight", 7, 0, 4, 0, 20, 999, 1000},
                      TravelCase{"TwoDiagonal", 2, 2, 4, 4, 18, 1111, 1111},
                      TravelCase{"FourStraight", 0, 7, 0, 3, 16, 1249, 1250},
                      TravelCase{"FiveStraight", 7, 7, 2, 7, 12, 1666, 1666},
                      TravelCase{"ThreeDiagonal", 0, 0, 3, 3, 12, 1666, 1666},
                      TravelCase{"SixStraight", 1, 0, 7, 0, 8, 2499, 2500},
                      TravelCase{"FourDiagonal", 7, 7, 3, 3, 8, 2499, 2500},
                      TravelCase{"SevenStraight", 7, 0, 7, 7, 4, 4999, 5000},
                      TravelCase{"FiveDiagonal", 5, 0, 0, 5, 4, 4999, 5000},
                      TravelCase{"SixDiagonal", 6, 1, 0, 7, 2, 9999, 10000},
                      // The formula gives 0 here; corner to corner gets the six-diagonal speed.
                      TravelCase{"CornerToCorner", 7, 0, 0, 7, 2, 9999, 10000},
                      TravelCase{"CornerToCornerBack", 0, 0, 7, 7, 2, 9999, 10000}),
    [](const ::testing::TestParamInfo<TravelCase>& testCase) {
        // googletest wants test names unique and made of letters, digits and underscores, so a new
        // case needs a name of that form.
        return std::string(testCase.param.name);
    });

TEST_F(AnimationFixture, KnightVelocitiesPerAxis) {
    aim(7, 1, 5, 2);
    EXPECT_NEAR(animation.velocityX, 0.0147, 1e-12);
    EXPECT_NEAR(animation.velocityZ, -0.0294, 1e-12);
    // The knight goes from (-35, 49) to (-21, 21) in x and z, which puts the middle at (-28, 35).
    EXPECT_FLOAT_EQ(animation.midX, -28.0f);
    EXPECT_FLOAT_EQ(animation.midZ, 35.0f);
}

TEST_F(AnimationFixture, AlongAFileOnlyZMovesAndMidXIsUnused) {
    aim(6, 4, 5, 4);
    EXPECT_EQ(animation.velocityX, 0);
    EXPECT_NEAR(std::fabs(animation.velocityZ), 0.0196, 1e-12);
    // The middle in x would be 7, the place of file 4; it stays 0 where x has no way to go.
    EXPECT_EQ(animation.midX, 0);
    // 400 ticks end well before the landing at 714, so the piece is in flight throughout.
    for (int i = 0; i < 400; ++i) {
        tick();
        EXPECT_EQ(animation.x, animation.startX);
    }
}

TEST_F(AnimationFixture, LiftRisesTowardsTenAndIsStillUpOnTheLandingStep) {
    aim(6, 4, 5, 4);
    float highest = 0;
    float heightOnLanding = 0;
    const int16 side = board.sideToMove;
    for (int ms = 1; ms < 2000 && board.sideToMove == side; ++ms) {
        // The landing step takes one more liftStep off before the next move resets the lift.
        heightOnLanding = animation.height - animation.liftStep;
        tick();
        // After the landing, height belongs to the next move and is back at 0, so only ticks in
        // flight count for the peak.
        if (board.sideToMove == side) highest = std::max(highest, animation.height);
    }
    ASSERT_NE(board.sideToMove, side);
    EXPECT_GT(highest, 9.9f);
    EXPECT_LE(highest, 10.0f);
    EXPECT_NEAR(heightOnLanding, 3.6f, 0.3f);
    EXPECT_EQ(animation.height, 0); // the next move starts on the board
}

TEST_F(AnimationFixture, LandsOneMillisecondShortAndIsNotSnapped) {
    aim(6, 4, 5, 4); // z from 35 to 21 at 0.0196 per ms: the full way takes 714.3 ms
    for (int ms = 1; ms < 714; ++ms) tick();
    ASSERT_EQ(board.gameOver, 0);
    // After 713 ticks 14 - 713 * 0.0196 = 0.025 is left, more than one ms of way. Tick 714 brings
    // that down to 0.006 and lands.
    EXPECT_GT(animation.z - animation.targetZ, 0.0196f);
    tick();
    EXPECT_EQ(board.gameOver, 2);
}

TEST_F(AnimationFixture, AMoveInPlaceHopsAndLandsLikeAOneSquareStep) {
    aim(3, 5, 3, 5);
    // Without distance on either axis the arrival can't be told from x and z. The move still has
    // to end, and does so in the time of a one-square step, 20000 / 28 = 714 ms.
    EXPECT_EQ(animation.velocityX, 0);
    EXPECT_EQ(animation.velocityZ, 0);
    float highest = 0;
    const int16 side = board.sideToMove;
    int landed = -1;
    for (int ms = 1; ms <= 2000; ++ms) {
        tick();
        if (board.sideToMove != side) {
            landed = ms;
            break;
        }
        EXPECT_EQ(animation.x, 14 * 5 - 49);
        EXPECT_EQ(animation.z, 14 * 3 - 49);
        highest = std::max(highest, animation.height);
        if (ms == 600) {
            EXPECT_LT(animation.height, highest); // on its way down again
        }
    }
    EXPECT_EQ(landed, 714);
    EXPECT_GT(highest, 9.9f);
}

TEST_F(AnimationFixture, RestartPauseHolds1200MsThenTheFirstMoveTravels) {
    loadWords(board, {"e4", "e5", "1-0"});
    // beginMoveAnimation leaves settleMs as it finds it, so the pause can be set before the call.
    animation.settleMs = 1200;
    beginMoveAnimation(board, animation, clock, pace);
    ASSERT_EQ(board.fromRow, 6);
    ASSERT_EQ(board.toRow, 4);
    for (int ms = 1; ms <= 1200; ++ms) {
        tick();
        ASSERT_EQ(animation.z, animation.startZ) << "moved after " << ms << " ms";
        ASSERT_EQ(animation.height, 0);
    }
    // The tick that uses up the pause moves nothing itself; travel begins with the one after it,
    // here tick 1201.
    EXPECT_LE(animation.settleMs, 0);
    tick();
    EXPECT_LT(animation.z, animation.startZ);
    EXPECT_GT(animation.height, 0);
}

TEST_F(AnimationFixture, ALandingHandsTheClockOverAndTheNextMoveWaits400Ms) {
    loadWords(board, {"e4", "e5", "1-0"});
    // Without a pause the ticks counted below are travel alone: two squares straight have factor
    // 24, and 20000 / 24 = 833.3.
    animation.settleMs = 0;
    beginMoveAnimation(board, animation, clock, pace);
    EXPECT_EQ(board.whiteRunning, 1);
    ASSERT_EQ(ticksToLanding(2000), 833);
    // White's e4 is on the board; black's e5 is under way, its face runs.
    EXPECT_EQ(board.squares[squareIndex(4, 4)], 'p');
    // pending already shows the move under way, while squares takes it over at the landing.
    // White's pieces are lower case, black's upper case.
    EXPECT_EQ(board.pending[squareIndex(3, 4)], 'P');
    EXPECT_EQ(board.whiteRunning, 0);
    EXPECT_EQ(animation.settleMs, 400);
    EXPECT_EQ(animation.startZ, 14 * 1 - 49);
    for (int ms = 1; ms <= 400; ++ms) {
        tick();
        ASSERT_EQ(animation.z, animation.startZ) << "moved after " << ms << " ms";
    }
    tick();
    EXPECT_GT(animation.z, animation.startZ);
}

TEST_F(AnimationFixture, OneLongStepUsesUpThePauseWithoutMoving) {
    aim(6, 4, 4, 4);
    animation.settleMs = 400;
    tick(5000);
    // 400 - 5000 = -4600. The excess isn't handed on to the travel, so the next 10 ms move the
    // piece by 10 ms of way only.
    EXPECT_EQ(animation.settleMs, -4600);
    EXPECT_EQ(animation.z, animation.startZ);
    EXPECT_EQ(animation.lastStep, 5000);
    tick(10);
    EXPECT_NEAR(animation.z, animation.startZ - 10 * 0.0336, 1e-4);
}

TEST_F(AnimationFixture, MotionFollowsElapsedTimeNotTicks) {
    aim(7, 0, 4, 0); // 42 units at 0.042 per ms
    tick(100);
    tick(150);
    // Two uneven steps cover the same way as 250 single ones: 250 * 0.042 = 10.5 of the 42 units.
    EXPECT_NEAR(animation.z, animation.startZ - 250 * 0.042, 1e-4);
    EXPECT_EQ(animation.lastStep, 250);
    // A late tick lands the move in one step all the same.
    tick(5000);
    EXPECT_EQ(board.gameOver, 2);
}

TEST_F(AnimationFixture, AClockNotLaterThanTheLastStepChangesNothingButTheSpin) {
    aim(6, 4, 4, 4);
    clock.manualMs = 40;
    animation.lastStep = 40;
    view.spinning = 1;
    view.spinSpeed = 5;
    playbackTick(board, animation, view, clock, pace);
    // The clock is now one ms behind lastStep. A step of -1 would fly the piece backwards, so
    // neither the position nor lastStep may follow.
    clock.manualMs = 39;
    playbackTick(board, animation, view, clock, pace);
    EXPECT_EQ(animation.z, animation.startZ);
    EXPECT_EQ(animation.height, 0);
    EXPECT_EQ(animation.lastStep, 40);
    // Each call turns the view by a tenth of spinSpeed, whatever the clock says: two calls at
    // speed 5 give 1.
    EXPECT_NEAR(view.spinAngle, 1.0f, 1e-5);
}

TEST_F(AnimationFixture, TheStepAcrossTheClockWrapStillMoves) {
    aim(6, 4, 4, 4);
    // Four ms to INT32_MAX, one across the wrap and five more make ten. Comparing the two readings
    // directly would take the clock as gone back and hold the piece still.
    animation.lastStep = INT32_MAX - 4;
    clock.manualMs = INT32_MIN + 5; // ten ms later
    playbackTick(board, animation, view, clock, pace);
    EXPECT_NEAR(animation.z, animation.startZ - 10 * 0.0336, 1e-4);
}

TEST_F(AnimationFixture, AfterTheResultOnlyTheViewTurns) {
    loadWords(board, {"e4", "1-0"});
    animation.settleMs = 0;
    beginMoveAnimation(board, animation, clock, pace);
    ASSERT_EQ(ticksToLanding(2000), 833);
    ASSERT_EQ(board.gameOver, 2);
    // The landing itself still sets settleMs, so the copies to compare with are taken after it.
    const PieceAnimation before = animation;
    const std::string squares(board.squares, SQUARE_COUNT);
    view.spinning = 1;
    view.spinSpeed = 10;
    for (int i = 0; i < 30; ++i) tick(50);
    EXPECT_NEAR(view.spinAngle, 30.0f, 1e-3);
    EXPECT_EQ(animation.x, before.x);
    EXPECT_EQ(animation.z, before.z);
    EXPECT_EQ(animation.lastStep, before.lastStep);
    EXPECT_EQ(animation.settleMs, before.settleMs);
    EXPECT_EQ(std::string(board.squares, SQUARE_COUNT), squares);
}

// What the board shows and keeps after a landing, for comparing two ways of landing.
std::string boardAfterLanding(const BoardState& b) {
    // The length is passed so that the string takes all squares, even if some hold a zero byte.
    // With pending, the next move is compared as well.
    std::string s(b.squares, SQUARE_COUNT);
    s.append(b.pending, SQUARE_COUNT);
    for (int16 v : {b.sideToMove, b.moveNumber, b.moverLetter, b.fromRow, b.fromFile, b.toRow,
                    b.toFile, b.moverIsWhite, b.whiteRunning, b.capturedWhiteCount,
                    b.capturedBlackCount, b.gameOver, b.pieceMoving, b.landedClockWhite})
        s += " " + std::to_string(v);
    for (int i = 0; i < CAPTURE_SLOTS; ++i)
        s += std::to_string(b.capturedWhite[i]) + "/" + std::to_string(b.capturedBlack[i]);
    s += " " + std::to_string(b.landedClock) + " " + std::to_string(b.clockLandings);
    return s;
}

TEST_F(AnimationFixture, TheBoardsPartOfALandingLeavesTheBoardTheTimerStepLeaves) {
    // Captures both ways, castling, an en-passant capture, a null move, a promotion and recorded
    // clocks on some moves only.
    const std::initializer_list<const char*> words = {
        "e4",   "d5", "exd5", "Nf6",  "Nc3", "e5", "dxe6", "Bxe6", "Nf3",  "Be7",  "--",   "O-O",
        "Bc4",  "c5", "Bxe6", "fxe6", "O-O", "c4", "b4",   "cxb3", "axb3", "Qd4",  "Nxd4", "a5",
        "Nxe6", "a4", "Nxf8", "axb3", "Ra8", "b2", "Rb1",  "b1=Q", "Nd7",  "Qxb1", "1-0"};
    loadWords(board, words);
    // -1 stands for a move without a recorded clock. Every third slot gets one, from 600 down to
    // 567, which reaches both sides, as white has the even slots and black the odd ones.
    board.moveClocks.assign(words.size(), -1);
    for (std::size_t slot = 0; slot < words.size(); slot += 3)
        board.moveClocks[slot] = static_cast<int32>(600 - slot);
    // The copy is made before a word is read. Each board then takes the first word its own way, so
    // both have the same move under way when the loop starts.
    BoardState alone = board;
    animation.settleMs = 0;
    beginMoveAnimation(board, animation, clock, pace);
    commitAndAdvance(alone);

    int landings = 0;
    while (board.gameOver == 0) {
        ASSERT_GT(ticksToLanding(20000), 0) << "landing " << landings + 1;
        // Comparing after the pause shows up a change that the pause ticks make to the board, too.
        for (int ms = 0; ms < 400 && board.gameOver == 0; ++ms) tick(); // the pause
        landMove(alone);
        ++landings;
        ASSERT_EQ(boardAfterLanding(alone), boardAfterLanding(board)) << "landing " << landings;
    }
    // Of the 35 words the last is the result, which leaves 34 moves to land.
    EXPECT_EQ(landings, static_cast<int>(words.size()) - 1);
    // These two checks guard the test itself: without recorded clocks and captures on the way,
    // equal boards would prove little.
    EXPECT_GT(board.clockLandings, 0);
    EXPECT_GT(board.capturedWhiteCount + board.capturedBlackCount, 8);
}

struct SwitchCase {
    int16 moverIsWhite;
    int16 whiteRunning;
};

class SwitchClockSideTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchClockSideTest, TheOtherSidesFaceRuns) {
    BoardState board;
    board.moverIsWhite = GetParam().moverIsWhite;
    // 7 is neither of the two values expected afterwards, so the field must have been written anew
    // and not left as it was.
    board.whiteRunning = 7;
    switchClockSide(board);
    EXPECT_EQ(board.whiteRunning, GetParam().whiteRunning);
}

// Only moverIsWhite 1 hands over to black's face; 0 and also 2 start white's.
INSTANTIATE_TEST_SUITE_P(Sides, SwitchClockSideTest,
                         ::testing::Values(SwitchCase{1, 0}, SwitchCase{0, 1}, SwitchCase{2, 1}));

} // namespace
