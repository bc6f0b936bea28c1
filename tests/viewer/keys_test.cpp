#include "viewer/keys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct KeyStep {
    ViewState view;
    std::uint8_t keyDown[KEY_COUNT] = {};
    std::mutex lock;
    int restarts = 0;

    KeyStep() { view.keyDelay = 0; }
    void pass() {
        runKeyActions(view, keyDown, lock, [this] { ++restarts; });
    }
    void hold(int key) { keyDown[key] = 1; }
    void release(int key) { keyDown[key] = 0; }
};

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
    step.view.keyDelay = 7; // these rows do not wait
    step.view.*c.field = c.start;
    step.hold(c.key);
    step.pass();
    EXPECT_EQ(step.view.*c.field, c.expected);
    EXPECT_EQ(step.view.keyDelay, 6);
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

TEST(KeyActions, EnterRestartsUnderThePlaybackLockAndWaits15Passes) {
    KeyStep step;
    std::atomic<bool> lockedDuringRestart{false};
    step.hold(KEY_ENTER);
    runKeyActions(step.view, step.keyDown, step.lock, [&] {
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
    EXPECT_EQ(step.view.keyDelay, 14); // 15, then this pass's countdown

    int passes = 0;
    while (step.restarts == 1 && passes < 100) {
        step.pass();
        ++passes;
    }
    EXPECT_EQ(passes, 15); // silent for 14 passes, acts in the 15th
    EXPECT_TRUE(step.lock.try_lock());
    step.lock.unlock();
}

TEST(KeyActions, OneActionPerPassFromTheTopOfTheTable) {
    KeyStep step;
    step.hold(KEY_ENTER);
    step.hold(KEY_UP);
    step.pass();
    EXPECT_EQ(step.restarts, 1);
    EXPECT_EQ(step.view.tilt, 32);

    // Enter now waits, so the walk goes on to Up.
    step.pass();
    EXPECT_EQ(step.restarts, 1);
    EXPECT_EQ(step.view.tilt, 31);

    KeyStep both;
    both.hold(KEY_UP);
    both.hold(KEY_DOWN);
    both.pass();
    EXPECT_EQ(both.view.tilt, 31);
}

TEST(KeyActions, TheFirstThreePassesIgnoreTheWaitingKeys) {
    const int waiting[] = {KEY_ENTER, KEY_SPACE, KEY_RIGHT, KEY_LEFT, KEY_R, KEY_S, KEY_T};
    for (int key : waiting) {
        SCOPED_TRACE(key);
        KeyStep step;
        step.view = ViewState{}; // keyDelay as at program start
        step.view.spinSpeed = 1.0f;
        step.view.spinning = 1;
        const ViewState before = step.view;
        step.hold(key);
        for (int i = 0; i < 3; ++i) step.pass();
        EXPECT_EQ(step.restarts, 0);
        EXPECT_EQ(step.view.spinSpeed, before.spinSpeed);
        EXPECT_EQ(step.view.spinning, before.spinning);
        EXPECT_EQ(step.view.shadowMode, before.shadowMode);
        EXPECT_EQ(step.view.showTable, before.showTable);
        step.pass();
        bool acted = step.restarts == 1 || step.view.spinSpeed != before.spinSpeed ||
                     step.view.spinning != before.spinning ||
                     step.view.shadowMode != before.shadowMode ||
                     step.view.showTable != before.showTable;
        EXPECT_TRUE(acted);
    }
}

TEST(KeyActions, HeldRightGrowsEverySecondPassAndStopsAt10) {
    KeyStep step;
    step.hold(KEY_RIGHT);
    step.pass();
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.1f);
    EXPECT_EQ(step.view.spinning, 1);
    step.pass(); // waits
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.1f);
    step.pass();
    EXPECT_FLOAT_EQ(step.view.spinSpeed, 0.2f);

    for (int i = 0; i < 400; ++i) step.pass();
    EXPECT_EQ(step.view.spinSpeed, 10.0f);
}

TEST(KeyActions, HeldLeftStopsAtMinus10) {
    KeyStep step;
    step.view.spinSpeed = -9.95f;
    step.hold(KEY_LEFT);
    step.pass();
    EXPECT_EQ(step.view.spinSpeed, -10.0f);
    EXPECT_EQ(step.view.keyDelay, 1);
}

TEST(KeyActions, ComingToRestAtZeroSilencesTheWaitingKeysFor499Passes) {
    KeyStep step;
    step.hold(KEY_LEFT);
    step.pass();
    step.release(KEY_LEFT);
    step.pass();
    step.hold(KEY_RIGHT);
    step.pass();
    step.release(KEY_RIGHT);
    EXPECT_EQ(step.view.spinSpeed, 0.0f); // exactly
    EXPECT_EQ(step.view.keyDelay, 499);

    step.hold(KEY_ENTER);
    step.hold(KEY_RIGHT);
    step.hold(KEY_T);
    for (int i = 0; i < 499; ++i) step.pass();
    EXPECT_EQ(step.restarts, 0);
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    EXPECT_EQ(step.view.showTable, 1);
    step.pass();
    EXPECT_EQ(step.restarts, 1);
}

TEST(KeyActions, SpaceStopsTheSpinAndLeavesTheDelay) {
    KeyStep step;
    step.view.spinSpeed = 3.5f;
    step.view.spinning = 1;
    step.hold(KEY_SPACE);
    step.pass();
    EXPECT_EQ(step.view.spinSpeed, 0.0f);
    EXPECT_EQ(step.view.spinning, 1);
    EXPECT_EQ(step.view.keyDelay, 0);
}

TEST(KeyActions, RTurnsBackToTheFront) {
    KeyStep step;
    step.view.spinning = 1;
    step.view.spinSpeed = 2.0f;
    step.hold(KEY_R);
    step.pass();
    EXPECT_EQ(step.view.spinning, 0);
    EXPECT_EQ(step.view.spinSpeed, 2.0f);
    EXPECT_EQ(step.view.keyDelay, 19);
}

TEST(KeyActions, SCyclesTheShadowStyleThroughZeroOneTwo) {
    KeyStep step;
    ASSERT_EQ(step.view.shadowMode, 2);
    const int16 expected[] = {0, 1, 2, 0};
    for (int16 mode : expected) {
        step.hold(KEY_S);
        step.pass();
        EXPECT_EQ(step.view.shadowMode, mode);
        EXPECT_EQ(step.view.keyDelay, 19);
        step.view.keyDelay = 0;
    }
}

TEST(KeyActions, TTogglesTheTable) {
    KeyStep step;
    step.hold(KEY_T);
    step.pass();
    EXPECT_EQ(step.view.showTable, 0);
    for (int i = 0; i < 19; ++i) step.pass();
    EXPECT_EQ(step.view.showTable, 0);
    step.pass();
    EXPECT_EQ(step.view.showTable, 1);
}

TEST(KeyActions, F1F5F6FreezeTheKeysButNotTheCountdown) {
    for (int freeze : {KEY_F1, KEY_F5, KEY_F6}) {
        SCOPED_TRACE(freeze);
        KeyStep step;
        step.view.keyDelay = 5;
        step.hold(freeze);
        step.hold(KEY_UP);
        step.pass();
        EXPECT_EQ(step.view.tilt, 32);
        EXPECT_EQ(step.view.keyDelay, 4);
        step.release(freeze);
        step.pass();
        EXPECT_EQ(step.view.tilt, 31);
    }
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
