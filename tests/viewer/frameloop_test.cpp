#include "viewer/frameloop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// Stand-ins for SDL, the scene and the keys; the log shows what each pass did.
struct FakeRun {
    std::deque<SDL_Event> queue;
    // One letter per call: m a message taken, d a draw, p a present, k a key step.
    std::string log;
    // Also an upper bound: a loop that kept drawing without end would stop at the failing draw.
    int drawsLeftOk = 1000; // draws that succeed before one fails
    std::int64_t second = 100;
    DisplayState display;
    FrameRate rate;
    // Called inside each key step; an event it queues is seen by the next pass.
    std::function<void(FakeRun&)> onKeys;

    int run() {
        startFrameRate(rate, second);
        FrameHooks hooks;
        hooks.takeMessage = [this](SDL_Event& event) {
            // An empty queue logs nothing, so each m stands for a message really taken.
            if (queue.empty()) return false;
            event = queue.front();
            queue.pop_front();
            log += 'm';
            return true;
        };
        hooks.drawFrame = [this] {
            log += 'd';
            // Compares before it decrements: with 2 left, two draws succeed and the third fails.
            return drawsLeftOk-- > 0;
        };
        hooks.presentFrame = [this] { log += 'p'; };
        hooks.runKeys = [this] {
            log += 'k';
            if (onKeys) onKeys(*this);
        };
        hooks.nowSeconds = [this] { return second; };
        return frameLoop(display, rate, hooks);
    }
};

SDL_Event keyDownEvent(SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

TEST(FrameLoop, EscapeEndsThePassWithoutPresentingButKeysStillRun) {
    FakeRun run;
    int keyPasses = 0;
    run.onKeys = [&](FakeRun& r) {
        if (++keyPasses == 2) r.queue.push_back(keyDownEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    };
    EXPECT_EQ(run.run(), 0);
    // Two full passes, the second queueing Escape; then its message, and a last pass that draws,
    // skips the present and still runs the keys.
    EXPECT_EQ(run.log, "dpkdpkmdk");
}

TEST(FrameLoop, AnEscapeTapBetweenTwoPassesEndsTheLoop) {
    FakeRun run;
    SDL_Event up = keyDownEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    up.type = SDL_KEYUP;
    run.queue.push_back(keyDownEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    run.queue.push_back(up);
    EXPECT_EQ(run.run(), 0);
    // By the time of the draw Escape is up again, so the latched press is what ends the loop.
    EXPECT_EQ(run.log, "mmdk");
}

TEST(FrameLoop, EachMessageHasAPassOfItsOwn) {
    FakeRun run;
    run.queue.push_back(keyDownEvent(SDL_SCANCODE_UP, SDLK_UP));
    run.queue.push_back(keyDownEvent(SDL_SCANCODE_DOWN, SDLK_DOWN));
    run.queue.push_back(keyDownEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    run.run();
    EXPECT_EQ(run.log, "mmmdk");
    EXPECT_EQ(run.display.keyDown[KEY_UP], 1);
    EXPECT_EQ(run.display.keyDown[KEY_DOWN], 1);
}

TEST(FrameLoop, FailedFrameQuitsWithoutPresenting) {
    FakeRun run;
    run.drawsLeftOk = 2;
    EXPECT_EQ(run.run(), 0);
    // The third draw fails: no present follows, but the keys run once more before the loop ends.
    EXPECT_EQ(run.log, "dpkdpkdk");
}

TEST(FrameLoop, CloseRequestEndsTheLoopWithItsCode) {
    FakeRun run;
    run.onKeys = [](FakeRun& r) { r.queue.push_back(windowEvent(SDL_WINDOWEVENT_CLOSE)); };
    // Differs from the expected 0, which shows that the close request sets the code.
    run.display.quitCode = 3;
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.log, "dpkm"); // the quit request is taken in a pass of its own, nothing drawn
}

TEST(FrameLoop, SystemQuitEventEndsTheLoop) {
    FakeRun run;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    run.queue.push_back(quit);
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.log, "m");
}

TEST(FrameLoop, MinimisedWindowIsNotDrawnButStillPresentedAndCounted) {
    FakeRun run;
    run.queue.push_back(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    int passes = 0;
    run.onKeys = [&](FakeRun& r) {
        ++r.second; // one frame per second
        if (++passes == 4) r.queue.push_back(keyDownEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    };
    run.run();
    // After the minimise message come four passes without a draw, then the Escape message and a
    // closing pass with the keys alone.
    EXPECT_EQ(run.log, "mpkpkpkpkmk");
    // Frames at 100, 101 (starts counting), 102, 103: boundaries at 102 and 103.
    EXPECT_EQ(run.rate.lastSecond, 103);
    EXPECT_EQ(run.rate.frames, 2);
    EXPECT_DOUBLE_EQ(averageFrameRate(run.rate), 0.5); // one frame over seconds 101..102
}

TEST(FrameLoop, EscapeFrameIsNotCounted) {
    FakeRun run;
    int passes = 0;
    run.onKeys = [&](FakeRun& r) {
        ++r.second;
        // Set directly instead of through the queue, so no m appears and the fourth pass ends at
        // its draw.
        if (++passes == 3) r.display.keyDown[KEY_ESCAPE] = 1;
    };
    run.run();
    EXPECT_EQ(run.log, "dpkdpkdpkdk");
    EXPECT_EQ(run.rate.frames, 1); // 100: partial, 101: starts counting, 102: counted
}

} // namespace
