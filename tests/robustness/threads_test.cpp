// Where the timer thread and the main thread meet: the timer stopped in the middle of a step,
// Enter held down while the timer runs, and the pace and pause keys pressed meanwhile. The TSan
// build runs these.
#include "support.h"

#include "chess/fen.h"
#include "playback/restart.h"
#include "playback/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// stopTimer returns only after the step under way has finished, and no step follows.
TEST(TimerAbuse, StoppedWhileAStepRuns) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame());
    auto p = openGames(dir, dir.file("games.pgn"));
    {
        std::lock_guard<std::mutex> hold(p->lock);
        restartPlayback(*p);
    }

    std::mutex gate;
    std::condition_variable changed;
    bool inStep = false, release = false;
    std::atomic<int> steps{0}, finished{0};

    PeriodicTimer timer;
    ASSERT_TRUE(startTimer(timer, [&] {
        const int n = ++steps;
        if (n == 3) { // the third step is held until the stop is under way
            std::unique_lock<std::mutex> hold(gate);
            inStep = true;
            changed.notify_all();
            changed.wait(hold, [&] { return release; });
        }
        p->clock.manualMs.fetch_add(50);
        playbackTickLocked(*p);
        ++finished;
    }));
    {
        std::unique_lock<std::mutex> hold(gate);
        changed.wait(hold, [&] { return inStep; });
    }
    int finishedWhenStopped = -1;
    std::thread stopper([&] {
        stopTimer(timer);
        finishedWhenStopped = finished.load();
    });
    // The held step goes on only once the stop has been asked for.
    for (bool asked = false; !asked; std::this_thread::yield()) {
        std::lock_guard<std::mutex> hold(timer.stateLock);
        asked = timer.stopping;
    }
    {
        std::lock_guard<std::mutex> hold(gate);
        release = true;
    }
    changed.notify_all();
    stopper.join();
    EXPECT_EQ(finishedWhenStopped, steps.load()); // the held step had finished
    EXPECT_EQ(steps.load(), 3);
    // The stopped timer starts again, and the playback goes on from where it was.
    ASSERT_TRUE(startTimer(timer, [&] {
        p->clock.manualMs.fetch_add(1);
        playbackTickLocked(*p);
        ++finished;
    }));
    stopTimer(timer);
    stopTimer(timer); // a second stop is harmless
}

// Enter held: the main thread restarts over and over while the timer steps the game.
TEST(TimerAbuse, EnterHeldWhileTheTimerRuns) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame("One") + "\n" + knownGame("Two"));
    auto p = openGames(dir, dir.file("games.pgn"));
    {
        std::lock_guard<std::mutex> hold(p->lock);
        restartPlayback(*p);
    }
    PeriodicTimer timer;
    timer.period = std::chrono::microseconds(50);
    std::atomic<long> ticks{0};
    ASSERT_TRUE(startTimer(timer, [&] {
        p->clock.manualMs.fetch_add(97);
        playbackTickLocked(*p);
        ++ticks;
    }));
    constexpr int RESTARTS = 1000;
    for (int i = 0; i < RESTARTS; ++i) {
        std::lock_guard<std::mutex> hold(p->lock);
        restartPlayback(*p);
        // Read under the lock, as a frame would: a fresh game at its first move.
        ASSERT_EQ(p->board.moveNumber, 1);
        ASSERT_EQ(p->board.capturedWhiteCount + p->board.capturedBlackCount, 0);
        ASSERT_EQ(p->animation.settleMs, 1200);
    }
    stopTimer(timer);
    EXPECT_EQ(countLines(readBytes(dir.file("lastgameplayed.txt"))), RESTARTS + 1);
}

// The keys for watching, pressed as fast as the key step can while the timer steps the game:
// the commands run under the playback lock, so every game still ends and plays as written.
TEST(TimerAbuse, PaceAndPauseKeysWhileTheTimerRuns) {
    ScratchDir dir;
    writeBytes(dir.file("games.pgn"), knownGame("One"));
    auto p = openGames(dir, dir.file("games.pgn"));
    {
        std::lock_guard<std::mutex> hold(p->lock);
        restartPlayback(*p);
    }
    PeriodicTimer timer;
    timer.period = std::chrono::microseconds(50);
    ASSERT_TRUE(startTimer(timer, [&] {
        p->clock.manualMs.fetch_add(7);
        playbackTickLocked(*p);
    }));
    const double factors[] = {2, 0.5, 2, 2, 0.5, 0.5, 0.5, 2};
    for (int i = 0; i < 20000; ++i) {
        std::lock_guard<std::mutex> hold(p->lock);
        if (p->board.gameOver != 0) break;
        const std::int32_t now = millisNow(p->clock);
        if (i % 3 == 0) setPaused(p->pace, !p->pace.paused, now);
        setPaceFactor(p->pace, p->pace.factor * factors[i % 8], now);
    }
    {
        std::lock_guard<std::mutex> hold(p->lock);
        setPaused(p->pace, false, millisNow(p->clock));
    }
    // Waits on the timer thread's progress, not on time: the budget only stops a hung run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        {
            std::lock_guard<std::mutex> hold(p->lock);
            if (p->board.gameOver != 0) break;
        }
        std::this_thread::yield();
    }
    stopTimer(timer);
    EXPECT_NE(p->board.gameOver, 0);
    EXPECT_EQ(placementField(p->board), KNOWN_FINAL);
}

} // namespace
