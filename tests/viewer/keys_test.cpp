/*
 * Drives the key step with a made-up clock: a test holds, taps or releases keys on a KeyStep, runs
 * passes at chosen millisecond readings and checks the view that results. The keys form an ordered
 * table walked from the top, with at most one row acting per pass. Some rows wait on a shared
 * delay and others move the view at a steady pace, and both must come out the same at any pass
 * rate. The arrows have a second, longer wait after the spin comes to rest at zero. Since time is
 * a plain number here, waits are checked to the millisecond.
 */
#include "tests/viewer/keystep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The field is a pointer to member, so one test body serves distance, tilt and height. Each key
// has one case in mid-range and one that starts on its limit.
struct LimitCase {
    const char* name;
    int key;
    int16 ViewState::*field;
    int16 start;
    int16 expected;
};

class NonWaitingRow : public testing::TestWithParam<LimitCase> {};

TEST_P(NonWaitingRow, MovesOneUnitPerPassAndStopsAtItsLimit) {
    const LimitCase& c = GetParam();
    KeyStep step;
    step.view.keysReadyAt = step.now + 500; // these rows do not wait
    step.view.*c.field = c.start;
    step.hold(c.key);
    step.pass();
    EXPECT_EQ(step.view.*c.field, c.expected);
    // Besides ignoring the delay, these rows must not change it, or moving the view would hold
    // back the keys that wait.
    EXPECT_EQ(step.view.keysReadyAt, step.now + 500);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NonWaitingRow,
    testing::Values(LimitCase{"PlusCloser", KEY_ADD, &ViewState::distance, 200, 199},
                    LimitCase{"PlusAtOne", KEY_ADD, &ViewState::distance, 1, 1},
                    LimitCase{"MinusFarther", KEY_SUBTRACT, &ViewState::distance, 200, 201},
                    LimitCase{"MinusAt500", KEY_SUBTRACT, &ViewState::distance, 500, 500},
                    LimitCase{"UpFlatter", KEY_UP, &ViewState::tilt, 32, 31},
                    LimitCase{"UpAtZero", KEY_UP, &ViewState::tilt, 0, 0},
                    LimitCase{"DownSteeper", KEY_DOWN, &ViewState::tilt, 32, 33},
                    LimitCase{"DownAt90", KEY_DOWN, &ViewState::tilt, 90, 90},
                    LimitCase{"ZLower", KEY_Z, &ViewState::height, 5, 4},
                    LimitCase{"ZAtZero", KEY_Z, &ViewState::height, 0, 0},
                    LimitCase{"AHigher", KEY_A, &ViewState::height, 5, 6},
                    LimitCase{"AAt100", KEY_A, &ViewState::height, 100, 100}),
    [](const testing::TestParamInfo<LimitCase>& c) { return c.param.name; });

TEST(KeyActions, EnterRestartsUnderThePlaybackLock) {
    KeyStep step;
    std::atomic<bool> lockedDuringRestart{false};
    step.hold(KEY_ENTER);
    runKeyActions(step.view, KeyInput{step.keyDown, step.keyPressed}, step.now, step.lock, [&] {
        // Another thread must find the lock taken while the restart runs.
        std::thread probe([&] {
            bool got = step.lock.try_lock();
            // Gives the lock back if it was free, so that a failure shows in lockedDuringRestart
            // and not as a lock left taken.
            if (got) step.lock.unlock();
            lockedDuringRestart = !got;
        });
        probe.join();
        ++step.restarts;
    });
    EXPECT_EQ(step.restarts, 1);
    EXPECT_TRUE(lockedDuringRestart);
    // The lock must be free again once the key step returns. It is released straight away because
    // step owns it and must not be destroyed with it held.
    EXPECT_TRUE(step.lock.try_lock());
    step.lock.unlock();
}

// How long a held key waits before it acts again does not depend on how often passes come.
struct DelayCase {
    const char* name;
    int key;
    std::int32_t delayMs; // the length of 15 or 20 passes at 75 passes a second
};

class HeldKeyRepeat : public testing::TestWithParam<DelayCase> {};

TEST_P(HeldKeyRepeat, ActsAgainAfterTheSameTimeAtAnyPassRate) {
    const DelayCase& c = GetParam();
    // Passes 1, 13, 40 and 90 ms apart: 1000, 75, 25 and 11 passes a second.
    for (std::int32_t gap : {1, 13, 40, 90}) {
        SCOPED_TRACE(gap);
        KeyStep step;
        step.hold(c.key);
        const std::int32_t first = step.now;
        step.pass();
        // Stays -1 if the key does not act again within 1000 passes, and the comparison below then
        // fails.
        std::int32_t second = -1;
        for (int i = 0; i < 1000 && second < 0; ++i) {
            // R clears spinning, so without setting it again a second R would change nothing that
            // could be seen.
            step.view.spinning = 1; // so that R shows
            const ViewState before = step.view;
            const int restartsBefore = step.restarts;
            step.passAfter(gap);
            if (step.actedSince(before, restartsBefore)) second = step.now;
        }
        // The first pass at or after the delay has run out.
        const std::int32_t passesToWait = (c.delayMs + gap - 1) / gap;
        // The division rounds up to whole passes. A delay of 200 ms with passes 13 ms apart gives
        // 212 / 13 = 16 passes, so the key acts at 208 ms; with 90 ms gaps it takes 3 passes, 270
        // ms.
        EXPECT_EQ(second - first, passesToWait * gap);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeldKeyRepeat,
                         testing::Values(DelayCase{"Enter", KEY_ENTER, 200},
                                         DelayCase{"S", KEY_S, 267}, DelayCase{"T", KEY_T, 267},
                                         DelayCase{"R", KEY_R, 267}),
                         [](const testing::TestParamInfo<DelayCase>& c) { return c.param.name; });

// A held key that moves the view does as much in a second at any pass rate as at the 75 passes
// a second of the default mode, where it moves one unit per pass and an arrow steps every second
// pass; the limits hold all the same.
struct HeldForASecondCase {
    const char* name;
    int key;
    float start;    // of the field the key moves
    float expected; // after 1 s held at 75 passes a second: 76 passes, or 38 arrow steps
};

// Reads the field that setMovedField writes for the same key. The two switches must agree, and the
// arrows fall to the default, spinSpeed.
float movedField(const KeyStep& step, int key) {
    switch (key) {
    case KEY_ADD:
    case KEY_SUBTRACT:
        return step.view.distance;
    case KEY_UP:
    case KEY_DOWN:
        return step.view.tilt;
    case KEY_Z:
    case KEY_A:
        return step.view.height;
    default:
        return step.view.spinSpeed;
    }
}

void setMovedField(KeyStep& step, int key, float value) {
    switch (key) {
    case KEY_ADD:
    case KEY_SUBTRACT:
        step.view.distance = int16(value);
        break;
    case KEY_UP:
    case KEY_DOWN:
        step.view.tilt = int16(value);
        break;
    case KEY_Z:
    case KEY_A:
        step.view.height = int16(value);
        break;
    default:
        step.view.spinSpeed = value;
    }
}

// Holds the key from the first pass through `ms`, with passes at the readings `passAt(i)` gives.
template <typename PassAt>
float holdFor(const HeldForASecondCase& c, std::int32_t ms, PassAt passAt) {
    KeyStep step;
    setMovedField(step, c.key, c.start);
    const std::int32_t start = step.now;
    step.hold(c.key);
    // The end is inclusive and passAt must grow with i, or the loop would not finish. Each
    // schedule used here starts at 0, so the first pass falls on the start itself.
    for (int i = 0; passAt(i) <= ms; ++i) {
        step.now = start + passAt(i);
        step.pass();
    }
    return movedField(step, c.key);
}

class HeldForASecond : public testing::TestWithParam<HeldForASecondCase> {};

TEST_P(HeldForASecond, MovesAsFarAtAnyPassRate) {
    const HeldForASecondCase& c = GetParam();
    const float unit = c.key == KEY_RIGHT || c.key == KEY_LEFT ? 0.1f : 1.0f;
    // The readings of 75 passes a second rounded to whole milliseconds: 0, 13, 27, 40 and so on,
    // with pass 75 at exactly 1000. That makes 76 passes.
    const float at75 = holdFor(c, 1000, [](int i) { return (i * 1000 + 37) / 75; });
    EXPECT_NEAR(at75, c.expected, unit * 0.01f);
    for (std::int32_t gap : {13, 40, 90}) {
        SCOPED_TRACE(gap);
        // One unit of slack, because the last pass may fall short of the full second. With a gap
        // of 13 it comes at 988 ms, where 74 further units are due instead of 75.
        EXPECT_NEAR(holdFor(c, 1000, [gap](int i) { return i * gap; }), c.expected, unit * 1.01f);
    }
}

// The expected values are the start plus or minus 76 units, or 38 steps of 0.1 for the arrows, cut
// off at the limit: 200 - 76 = 124, while 50 - 76 stops at 1. LeftSlower starts at 5.0 to stay
// clear of zero, where the arrows would come to rest.
INSTANTIATE_TEST_SUITE_P(
    Table, HeldForASecond,
    testing::Values(HeldForASecondCase{"PlusCloser", KEY_ADD, 200, 124},
                    HeldForASecondCase{"PlusToOne", KEY_ADD, 50, 1},
                    HeldForASecondCase{"MinusFarther", KEY_SUBTRACT, 200, 276},
                    HeldForASecondCase{"MinusTo500", KEY_SUBTRACT, 450, 500},
                    HeldForASecondCase{"UpFlatter", KEY_UP, 85, 9},
                    HeldForASecondCase{"UpToZero", KEY_UP, 32, 0},
                    HeldForASecondCase{"DownSteeper", KEY_DOWN, 5, 81},
                    HeldForASecondCase{"DownTo90", KEY_DOWN, 32, 90},
                    HeldForASecondCase{"ZLower", KEY_Z, 90, 14},
                    HeldForASecondCase{"ZToZero", KEY_Z, 50, 0},
                    HeldForASecondCase{"AHigher", KEY_A, 10, 86},
                    HeldForASecondCase{"ATo100", KEY_A, 50, 100},
                    HeldForASecondCase{"RightFaster", KEY_RIGHT, 0.0f, 3.8f},
                    HeldForASecondCase{"RightTo10", KEY_RIGHT, 8.0f, 10.0f},
                    HeldForASecondCase{"LeftSlower", KEY_LEFT, 5.0f, 1.2f},
                    HeldForASecondCase{"LeftToMinus10", KEY_LEFT, -8.0f, -10.0f}),
    [](const testing::TestParamInfo<HeldForASecondCase>& c) { return c.param.name; });

TEST(KeyActions, ALatePassMakesUpAQuarterSecondAtMost) {
    KeyStep step;
    step.view.tilt = 5;
    step.hold(KEY_DOWN);
    step.pass();
    step.passAfter(2000); // a stall: 150 units fell due
    // The first pass made the 6. A quarter second at 75 units a second is 18.75, so 18 whole units
    // are made up and the rest of the 150 is dropped.
    EXPECT_EQ(step.view.tilt, 6 + 18);
    step.passAfter(40); // and the pace goes on from there
    // 40 ms are worth exactly 3 units.
    EXPECT_EQ(step.view.tilt, 6 + 18 + 3);
}

TEST(KeyActions, AHeldArrowKeepsItsBeatAcrossLatePasses) {
    KeyStep step;
    step.hold(KEY_RIGHT);
    step.pass();
    step.passAfter(60); // the steps due at 27 and 54
    EXPECT_NEAR(step.view.spinSpeed, 0.3f, 1e-5f);
    // The steps fall at 0, 27, 54 and 81 after the first pass. The next one is counted from when
    // the last was due, not from the late pass at 60, which would move it to 87.
    EXPECT_EQ(step.view.keysReadyAt, step.now + 21); // the step due at 81
    step.passAfter(20);
    EXPECT_NEAR(step.view.spinSpeed, 0.3f, 1e-5f);
    step.passAfter(1);
    EXPECT_NEAR(step.view.spinSpeed, 0.4f, 1e-5f);
}

TEST(KeyActions, SeveralArrowStepsInOnePassStillComeToRestAtZero) {
    KeyStep step;
    step.view.spinSpeed = 0.2f;
    step.hold(KEY_LEFT);
    step.pass();        // 0.1
    step.passAfter(90); // three steps due: the second lands on 0.0 and the arrows rest there
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    // The rest is counted from the pass itself, not from the moment the step to zero was due.
    EXPECT_EQ(step.view.arrowsReadyAt, step.now + 6667);
    step.passAfter(6666);
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    // The long wait leaves no backlog behind: one step is made, although the key was held all
    // along.
    step.passAfter(1); // a run of its own again: one step
    EXPECT_FLOAT_EQ(step.view.spinSpeed, -0.1f);
}

// n passes last n * 1000 / 75 ms, rounded to the nearest: 2 passes are 26.67 and give 27, 500 are
// 6666.67 and give 6667.
TEST(KeyActions, TheDelaysAreTheirPassCountsAt75PassesASecond) {
    EXPECT_EQ(passesAt75Hz(15), 200);
    EXPECT_EQ(passesAt75Hz(500), 6667);
    EXPECT_EQ(passesAt75Hz(2), 27);
    EXPECT_EQ(passesAt75Hz(20), 267);
    EXPECT_EQ(passesAt75Hz(3), 40);
}

TEST(KeyActions, OneActionPerPassFromTheTopOfTheTable) {
    KeyStep step;
    step.hold(KEY_ENTER);
    step.hold(KEY_UP);
    step.pass();
    EXPECT_EQ(step.restarts, 1);
    // Up was held too, but Enter stands higher in the table and used up the pass.
    EXPECT_EQ(step.view.tilt, 32);

    // Enter now waits, so the walk goes on to Up.
    step.passAfter(13);
    EXPECT_EQ(step.restarts, 1);
    EXPECT_EQ(step.view.tilt, 31);

    KeyStep both;
    both.hold(KEY_UP);
    both.hold(KEY_DOWN);
    both.pass();
    // Up stands above Down, so holding both tilts one way instead of cancelling out.
    EXPECT_EQ(both.view.tilt, 31);
}

TEST(KeyActions, TheFirst40MsIgnoreTheWaitingKeys) {
    const int waiting[] = {KEY_ENTER, KEY_SPACE, KEY_RIGHT, KEY_LEFT, KEY_R, KEY_S, KEY_T};
    for (int key : waiting) {
        SCOPED_TRACE(key);
        KeyStep step;
        // Replaces the prepared view, whose waiting keys may act at once, with a fresh one whose
        // delay has just been started.
        step.view = ViewState{};
        startKeyDelay(step.view, step.now);
        // Speed and spinning are set so that Space and R have something to change.
        step.view.spinSpeed = 1.0f;
        step.view.spinning = 1;
        const ViewState before = step.view;
        step.hold(key);
        step.pass();
        // With the first pass these fall at 0, 13, 26 and 39 ms, the last still inside the delay.
        for (int i = 0; i < 3; ++i) step.passAfter(13);
        EXPECT_EQ(step.restarts, 0);
        EXPECT_EQ(step.view.spinSpeed, before.spinSpeed);
        EXPECT_EQ(step.view.spinning, before.spinning);
        EXPECT_EQ(step.view.shadowMode, before.shadowMode);
        EXPECT_EQ(step.view.showTable, before.showTable);
        step.passAfter(1); // 40 ms after the start
        EXPECT_TRUE(step.actedSince(before, 0));
    }
}

TEST(KeyActions, HeldRightGrowsEvery27MsAndStopsAt10) {
    KeyStep step;
    step.hold(KEY_RIGHT);
    step.pass();
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.1f);
    EXPECT_EQ(step.view.spinning, 1);
    step.passAfter(26); // waits
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.1f);
    step.passAfter(1);
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.2f);

    // Far more steps than the 98 that are left to the limit. The result is compared exactly, since
    // it must be the limit itself and not a sum of tenths.
    for (int i = 0; i < 400; ++i) step.passAfter(27);
    EXPECT_EQ(step.view.spinSpeed, 10.0f);
}

TEST(KeyActions, HeldLeftStopsAtMinus10) {
    KeyStep step;
    // A full step from here would reach -10.05, so the limit has to cut it short. The delay is
    // still started.
    step.view.spinSpeed = -9.95f;
    step.hold(KEY_LEFT);
    step.pass();
    EXPECT_EQ(step.view.spinSpeed, -10.0f);
    EXPECT_EQ(step.view.keysReadyAt, step.now + 27);
}

// Left then Right once each from 0.0 lands on exactly 0.0.
void comeToRestAtZero(KeyStep& step) {
    step.hold(KEY_LEFT);
    step.pass();
    step.release(KEY_LEFT);
    step.hold(KEY_RIGHT);
    // 27 ms is the wait that the Left step started; an earlier pass would find Right still held
    // back.
    step.passAfter(27);
    step.release(KEY_RIGHT);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(step.view.spinSpeed, 0.0f); // exactly
}

TEST(KeyActions, ComingToRestAtZeroHoldsTheArrowsBackFor6Point7Seconds) {
    KeyStep step;
    comeToRestAtZero(step);
    const std::int32_t rest = step.now;
    step.hold(KEY_RIGHT);
    // Passes every 40 ms up to 6640, the last one before the limit. The two readings after the
    // loop are set by hand because this grid would miss 6666 and 6667.
    while (step.now + 40 - rest < 6667) {
        step.passAfter(40);
        ASSERT_EQ(step.view.spinSpeed, 0.0f) << step.now - rest;
    }
    step.now = rest + 6666;
    step.pass();
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    step.now = rest + 6667;
    step.pass();
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.1f);
}

TEST(KeyActions, ComingToRestAtZeroLeavesTheOtherKeysFree) {
    const int others[] = {KEY_ENTER, KEY_SPACE, KEY_R, KEY_S, KEY_T};
    for (int key : others) {
        SCOPED_TRACE(key);
        KeyStep step;
        step.view.spinSpeed = 0.0f;
        comeToRestAtZero(step);
        // The arrows stay at rest although the speed is no longer zero: their wait is a point in
        // time, not a test of the speed. R has something to clear because the arrow steps left
        // spinning at 1.
        step.view.spinSpeed = 0.5f; // so that Space shows
        const ViewState before = step.view;
        step.hold(key);
        step.hold(KEY_LEFT);
        step.passAfter(27); // the short delay of any spin step
        EXPECT_TRUE(step.actedSince(before, 0));
    }
}

TEST(KeyActions, SpaceStopsTheSpinAndLeavesTheDelay) {
    KeyStep step;
    step.view.spinSpeed = 3.5f;
    step.view.spinning = 1;
    step.hold(KEY_SPACE);
    step.pass();
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    EXPECT_EQ(step.view.spinning, 1);
    // Space waits for the delay like its neighbours but starts none. Only the speed goes to zero;
    // spinning stays as it was.
    EXPECT_EQ(step.view.keysReadyAt, step.now);
}

TEST(KeyActions, RTurnsBackToTheFront) {
    KeyStep step;
    step.view.spinning = 1;
    step.view.spinSpeed = 2.0f;
    step.hold(KEY_R);
    step.pass();
    // The counterpart of Space: R clears spinning and keeps the speed.
    EXPECT_EQ(step.view.spinning, 0);
    EXPECT_EQ(step.view.spinSpeed, 2.0f);
}

TEST(KeyActions, SCyclesTheShadowStyleThroughZeroOneTwo) {
    KeyStep step;
    ASSERT_EQ(step.view.shadowMode, 2);
    const int16 expected[] = {0, 1, 2, 0};
    for (int16 mode : expected) {
        step.hold(KEY_S);
        step.pass();
        EXPECT_EQ(step.view.shadowMode, mode);
        // Lets the delay that S started run out, so each round makes exactly one step of the cycle
        // 2, 0, 1, 2, 0.
        step.now += 267;
    }
}

TEST(KeyActions, F1F5F6FreezeTheKeysButNotTheDelay) {
    for (int freeze : {KEY_F1, KEY_F5, KEY_F6}) {
        SCOPED_TRACE(freeze);
        KeyStep step;
        step.view.keysReadyAt = step.now + 20;
        step.hold(freeze);
        step.hold(KEY_UP);
        step.hold(KEY_T);
        step.pass();
        EXPECT_EQ(step.view.tilt, 32);
        step.release(freeze);
        // Up is let go before it could act. The frozen pass must have left its latched press alone
        // for the next line to see it.
        step.release(KEY_UP);
        step.passAfter(20);
        EXPECT_EQ(step.view.tilt, 31); // the press of Up still counts
        step.passAfter(1);
        // Up used the pass at 20 ms, so T follows 1 ms later. Had the frozen pass restarted the
        // delay, T would still be waiting.
        EXPECT_EQ(step.view.showTable, 0); // T waited only until the delay ran out
    }
}

TEST(KeyActions, ATapBetweenTwoPassesActsOnceInTheNextPass) {
    const int keys[] = {KEY_ENTER, KEY_SPACE, KEY_UP, KEY_RIGHT, KEY_S, KEY_T};
    for (int key : keys) {
        SCOPED_TRACE(key);
        KeyStep step;
        step.view.spinSpeed = 0.5f;
        step.tap(key);
        const ViewState before = step.view;
        step.pass();
        EXPECT_TRUE(step.actedSince(before, 0));
        const ViewState afterTap = step.view;
        const int restartsAfterTap = step.restarts;
        // Longer than the longest delay of these keys, 267 ms, so it is the used-up press and not
        // a wait that keeps them still.
        step.passAfter(1000); // the key is not down: nothing more happens
        EXPECT_EQ(step.restarts, restartsAfterTap);
        EXPECT_EQ(step.view.spinSpeed, afterTap.spinSpeed);
        EXPECT_EQ(step.view.tilt, afterTap.tilt);
        EXPECT_EQ(step.view.shadowMode, afterTap.shadowMode);
        EXPECT_EQ(step.view.showTable, afterTap.showTable);
    }
}

TEST(KeyActions, ATapBelowTheActingRowWaitsForTheNextPass) {
    KeyStep step;
    step.tap(KEY_ENTER);
    step.tap(KEY_T);
    step.pass();
    EXPECT_EQ(step.restarts, 1);
    // Enter ended the walk before it reached T, so the press of T is still latched and acts once
    // Enter's 200 ms are over.
    EXPECT_EQ(step.view.showTable, 1);
    step.passAfter(200);
    EXPECT_EQ(step.view.showTable, 0);
    EXPECT_EQ(step.restarts, 1);
}

TEST(KeyActions, ATapWhileItsRowWaitsIsUsedUpAsAHeldKeyWouldBe) {
    KeyStep step;
    step.view.keysReadyAt = step.now + 100;
    step.tap(KEY_T);
    step.pass();
    // Here the walk does reach T's row, which is still waiting. That takes the press without any
    // effect, and the later pass finds nothing left to act on.
    EXPECT_EQ(step.view.showTable, 1);
    step.passAfter(200);
    EXPECT_EQ(step.view.showTable, 1);
}

TEST(KeyActions, OtherKeysDoNothing) {
    KeyStep step;
    // The plus and minus of the main keyboard are not the keypad keys that change the distance,
    // and Escape, which ends the frame loop, has no row here.
    for (int key : {KEY_OEM_PLUS, KEY_OEM_MINUS, int('Q'), KEY_ESCAPE, KEY_SHIFT}) step.hold(key);
    const ViewState before = step.view;
    step.pass();
    EXPECT_EQ(step.restarts, 0);
    EXPECT_EQ(step.view.distance, before.distance);
    EXPECT_EQ(step.view.tilt, before.tilt);
    EXPECT_EQ(step.view.height, before.height);
    EXPECT_EQ(step.view.spinSpeed, before.spinSpeed);
    EXPECT_EQ(step.view.shadowMode, before.shadowMode);
    EXPECT_EQ(step.view.showTable, before.showTable);
}

} // namespace
