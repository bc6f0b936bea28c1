#include "tests/viewer/keystep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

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
            if (got) step.lock.unlock();
            lockedDuringRestart = !got;
        });
        probe.join();
        ++step.restarts;
    });
    EXPECT_EQ(step.restarts, 1);
    EXPECT_TRUE(lockedDuringRestart);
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
        std::int32_t second = -1;
        for (int i = 0; i < 1000 && second < 0; ++i) {
            step.view.spinning = 1; // so that R shows
            const ViewState before = step.view;
            const int restartsBefore = step.restarts;
            step.passAfter(gap);
            if (step.actedSince(before, restartsBefore)) second = step.now;
        }
        // The first pass at or after the delay has run out.
        const std::int32_t passesToWait = (c.delayMs + gap - 1) / gap;
        EXPECT_EQ(second - first, passesToWait * gap);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeldKeyRepeat,
                         testing::Values(DelayCase{"Enter", KEY_ENTER, 200},
                                         DelayCase{"S", KEY_S, 267}, DelayCase{"T", KEY_T, 267},
                                         DelayCase{"R", KEY_R, 267}),
                         [](const testing::TestParamInfo<DelayCase>& c) { return c.param.name; });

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
    EXPECT_EQ(step.view.tilt, 32);

    // Enter now waits, so the walk goes on to Up.
    step.passAfter(13);
    EXPECT_EQ(step.restarts, 1);
    EXPECT_EQ(step.view.tilt, 31);

    KeyStep both;
    both.hold(KEY_UP);
    both.hold(KEY_DOWN);
    both.pass();
    EXPECT_EQ(both.view.tilt, 31);
}

TEST(KeyActions, TheFirst40MsIgnoreTheWaitingKeys) {
    const int waiting[] = {KEY_ENTER, KEY_SPACE, KEY_RIGHT, KEY_LEFT, KEY_R, KEY_S, KEY_T};
    for (int key : waiting) {
        SCOPED_TRACE(key);
        KeyStep step;
        step.view = ViewState{};
        startKeyDelay(step.view, step.now);
        step.view.spinSpeed = 1.0f;
        step.view.spinning = 1;
        const ViewState before = step.view;
        step.hold(key);
        step.pass();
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

    for (int i = 0; i < 400; ++i) step.passAfter(27);
    EXPECT_EQ(step.view.spinSpeed, 10.0f);
}

TEST(KeyActions, HeldLeftStopsAtMinus10) {
    KeyStep step;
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
    step.passAfter(27);
    step.release(KEY_RIGHT);
    ASSERT_EQ(step.view.spinSpeed, 0.0f); // exactly
}

TEST(KeyActions, ComingToRestAtZeroHoldsTheArrowsBackFor6Point7Seconds) {
    KeyStep step;
    comeToRestAtZero(step);
    const std::int32_t rest = step.now;
    step.hold(KEY_RIGHT);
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
    EXPECT_EQ(step.view.keysReadyAt, step.now);
}

TEST(KeyActions, RTurnsBackToTheFront) {
    KeyStep step;
    step.view.spinning = 1;
    step.view.spinSpeed = 2.0f;
    step.hold(KEY_R);
    step.pass();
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
        step.release(KEY_UP);
        step.passAfter(20);
        EXPECT_EQ(step.view.tilt, 31); // the press of Up still counts
        step.passAfter(1);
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
    EXPECT_EQ(step.view.showTable, 1);
    step.passAfter(200);
    EXPECT_EQ(step.view.showTable, 1);
}

TEST(KeyActions, OtherKeysDoNothing) {
    KeyStep step;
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
