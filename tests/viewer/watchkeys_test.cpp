/*
 * Tests how one idle pass turns the keys for watching into commands. WatchStep wires commands that
 * append to a log; a test sets the key arrays and the clock, calls pass() and compares the log.
 * The view's keysReadyAt carries the waiting time from one pass to the next, so the order of clock
 * changes and passes matters. The last test checks the key codes and needs no pass.
 */
#include "tests/viewer/keystep.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The key step with every command of the keys for watching wired to a log of what ran, and
// whether the playback lock was held meanwhile.
struct WatchStep : KeyStep {
    std::vector<std::string> ran;
    bool allLocked = true;

    // The commands capture this, so the object must stay where it was built; its mutex already
    // forbids copying.
    WatchStep() {
        watch.togglePause = [this] { note("pause"); };
        watch.scalePace = [this](double factor) { note("pace " + std::to_string(factor)); };
        watch.previousGame = [this] { note("previous"); };
        watch.replayGame = [this] { note("again"); };
    }
    // The probe runs in a thread of its own because try_lock on a std::mutex the calling thread
    // holds is undefined. It is joined before the log grows, so allLocked is settled when the test
    // reads it.
    void note(const std::string& what) {
        std::thread probe([this] {
            if (lock.try_lock()) {
                lock.unlock();
                allLocked = false;
            }
        });
        probe.join();
        ran.push_back(what);
    }
};

struct RowCase {
    const char* name;
    int key;
    const char* command; // what runs; empty for I
    std::int32_t delay;  // ms before the waiting keys act again
};

class WatchRow : public testing::TestWithParam<RowCase> {};

TEST_P(WatchRow, ActsOnceUnderTheLockThenWaitsItsTime) {
    const RowCase& c = GetParam();
    // The caption key switches view.showCaption itself and leaves the log empty; the other rows
    // are judged by the log.
    const bool caption = *c.command == '\0';
    WatchStep step;
    step.hold(c.key);
    step.pass();
    if (caption) {
        EXPECT_TRUE(step.ran.empty());
        EXPECT_EQ(step.view.showCaption, 1);
    } else {
        EXPECT_EQ(step.ran, std::vector<std::string>{c.command});
    }
    EXPECT_TRUE(step.allLocked);
    // Held, it acts again once its delay has run, at any pass rate.
    for (std::int32_t ms = 1; ms < c.delay; ms += 7) {
        // Steps of 7 ms stop just short of the delay: the last is 260 for a delay of 267 and 197
        // for 200.
        step.now = 1000 + ms;
        step.pass();
    }
    EXPECT_EQ(step.ran.size(), caption ? 0u : 1u);
    EXPECT_EQ(step.view.showCaption, caption ? 1 : 0);
    step.now = 1000 + c.delay;
    step.pass();
    EXPECT_EQ(step.ran.size(), caption ? 0u : 2u);
    EXPECT_EQ(step.view.showCaption, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WatchRow,
    testing::Values(RowCase{"PPauses", KEY_P, "pause", 267},
                    RowCase{"PageUpDoubles", KEY_PAGE_UP, "pace 2.000000", 267},
                    RowCase{"PageDownHalves", KEY_PAGE_DOWN, "pace 0.500000", 267},
                    RowCase{"BackspacePrevious", KEY_BACKSPACE, "previous", 200},
                    RowCase{"HomeAgain", KEY_HOME, "again", 200},
                    RowCase{"ICaption", KEY_I, "", 267}),
    [](const testing::TestParamInfo<RowCase>& c) { return c.param.name; });

TEST(WatchKeys, AQuickTapBetweenTwoPassesCountsOnce) {
    WatchStep step;
    step.keyPressed[KEY_P] = 1; // down and up again before the pass
    step.pass();
    // A whole second exceeds the delay of 267 ms, so a press left over would act again here.
    step.passAfter(1000);
    EXPECT_EQ(step.ran, std::vector<std::string>{"pause"});
}

TEST(WatchKeys, TheTableRowsComeFirstOneActionPerPass) {
    WatchStep step;
    step.hold(KEY_ENTER);
    step.hold(KEY_P);
    step.pass();
    EXPECT_EQ(step.restarts, 1);
    EXPECT_TRUE(step.ran.empty());

    // A table row that does not wait still wins.
    WatchStep up;
    up.hold(KEY_UP);
    up.hold(KEY_HOME);
    up.pass();
    EXPECT_TRUE(up.ran.empty());
    EXPECT_EQ(up.view.tilt, 31);

    // Among themselves the first in the order acts.
    WatchStep both;
    both.hold(KEY_I);
    both.hold(KEY_PAGE_DOWN);
    both.pass();
    EXPECT_EQ(both.ran, std::vector<std::string>{"pace 0.500000"});
    EXPECT_EQ(both.view.showCaption, 0);
}

TEST(WatchKeys, SilentWhileTheKeysWaitAndWhileF1IsHeld) {
    WatchStep step;
    // The keys are ready at 1050. The pass at 1000 is too early, the one at 1100 is blocked by F1,
    // and with F1 released P acts at that same 1100.
    step.view.keysReadyAt = step.now + 50;
    step.keyDown[KEY_P] = 1;
    step.pass();
    EXPECT_TRUE(step.ran.empty());
    step.keyDown[KEY_F1] = 1;
    step.passAfter(100);
    EXPECT_TRUE(step.ran.empty());
    step.keyDown[KEY_F1] = 0;
    step.pass();
    EXPECT_EQ(step.ran, std::vector<std::string>{"pause"});
}

TEST(WatchKeys, WithoutCommandsTheKeysDoNothing) {
    ViewState view;
    view.keysReadyAt = 0;
    std::uint8_t keyDown[KEY_COUNT] = {};
    std::uint8_t keyPressed[KEY_COUNT] = {};
    std::mutex lock;
    for (int key : {KEY_P, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_BACKSPACE, KEY_HOME}) keyDown[key] = 1;
    runKeyActions(view, KeyInput{keyDown, keyPressed}, 1000, lock, [] {});
    // An unwired key does not start a waiting time either.
    EXPECT_EQ(view.keysReadyAt, 0);
}

TEST(WatchKeys, TheKeysHaveTheirCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int code;
    };
    for (const Case c : {Case{SDLK_p, SDL_SCANCODE_P, KEY_P}, Case{SDLK_i, SDL_SCANCODE_I, KEY_I},
                         Case{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
                         Case{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
                         Case{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
                         Case{SDLK_HOME, SDL_SCANCODE_HOME, KEY_HOME}}) {
        // virtualKeyFor gets both the symbol and the scancode, as a key event carries them.
        SDL_Keysym key{};
        key.sym = c.sym;
        key.scancode = c.scancode;
        EXPECT_EQ(virtualKeyFor(key), c.code);
    }
}

} // namespace
