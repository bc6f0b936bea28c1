/*
 * Checks the schedule and the thread of the periodic timer, then lets it drive a whole game. The
 * schedule is tested as plain arithmetic on time points, with no waiting. The thread tests use a
 * counter that the callback raises and the test waits on, so they do not depend on how fast the
 * machine ticks. In the last test the main thread plays the part of the drawing: it moves the
 * clock under the playback lock while the timer ticks, and the final board must match a replay
 * done without a thread.
 */
#include "playback/playback.h"
#include "playback/timer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

struct NextTickCase {
    const char* name;
    int dueUs, nowUs, nextUs; // microseconds from an arbitrary origin; period 1000
};

// GoogleTest finds this by argument lookup and prints the name for a failed case instead of the
// raw bytes of the struct.
void PrintTo(const NextTickCase& c, std::ostream* out) {
    *out << c.name;
}

class NextTickTimeTest : public ::testing::TestWithParam<NextTickCase> {};

TEST_P(NextTickTimeTest, KeepsTheBeatMakesUpShortLatenessAndStartsAfreshAfterLongOnes) {
    // The start of the clock's own epoch is as good as any other, since only differences between
    // times matter.
    const steady_clock::time_point origin{};
    const NextTickCase& c = GetParam();
    const auto next =
        nextTickTime(origin + microseconds(c.dueUs), origin + microseconds(c.nowUs), 1000us);
    EXPECT_EQ(duration_cast<microseconds>(next - origin).count(), c.nextUs);
}

// The next call is due one period after the last due time, 6000, even if that is already past.
// Only when it lies 20 periods or more behind does the beat restart from now: at 25999 the gap is
// 19999 and 6000 stands, at 26000 it is 20000 and the answer becomes 26000 + 1000.
INSTANTIATE_TEST_SUITE_P(
    Schedule, NextTickTimeTest,
    ::testing::Values(NextTickCase{"CallEndedEarly", 5000, 5100, 6000},
                      NextTickCase{"CallEndedJustBeforeTheNext", 5000, 5999, 6000},
                      NextTickCase{"CallEndedOnTheNext", 5000, 6000, 6000},
                      NextTickCase{"CallRanFourPeriodsLate", 5000, 9300, 6000},
                      NextTickCase{"NextIsJustUnder20PeriodsPast", 5000, 25999, 6000},
                      NextTickCase{"NextIs20PeriodsPast", 5000, 26000, 27000},
                      NextTickCase{"CallRanASecondLate", 5000, 1005300, 1006300}),
    [](const ::testing::TestParamInfo<NextTickCase>& testCase) {
        // GoogleTest accepts only letters, digits and underscores here, so the case names have no
        // spaces.
        return std::string(testCase.param.name);
    });

// Counts the calls and lets a test wait for them without sleeping.
struct TickCounter {
    // Guards `count`, which the timer thread writes and the test thread reads.
    std::mutex lock;
    std::condition_variable changed;
    long count = 0;

    void add() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ++count;
        }
        // Notifies after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        changed.notify_all();
    }
    // False when `count` did not pass `seen` within the time limit.
    bool waitPast(long seen, long& now) {
        std::unique_lock<std::mutex> hold(lock);
        // The condition is checked before sleeping, so a call that came earlier is not missed, and
        // again after each wake-up, so a spurious one does no harm.
        const bool ok = changed.wait_for(hold, 10s, [&] { return count > seen; });
        // `seen` is a copy, so callers may pass the same variable for both arguments.
        now = count;
        return ok;
    }
};

TEST(PeriodicTimer, CallsOneAtATimeAndNoneAfterStop) {
    PeriodicTimer timer;
    TickCounter counter;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> calledAfterStop{false};
    ASSERT_TRUE(startTimer(timer, [&] {
        // fetch_add returns the value before the addition; anything but 0 means another call was
        // still inside.
        if (inside.fetch_add(1) != 0) overlapped = true;
        if (stopped) calledAfterStop = true;
        counter.add();
        inside.fetch_sub(1);
    }));
    EXPECT_FALSE(startTimer(timer, [] {})); // already running

    long seen = 0;
    while (seen < 50) ASSERT_TRUE(counter.waitPast(seen, seen)) << "the timer stopped ticking";
    stopTimer(timer);
    stopped = true;
    // stopTimer must have waited for a running call to finish, or this could still be 1.
    EXPECT_EQ(inside.load(), 0);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(timer.worker.joinable());
    stopTimer(timer); // a second stop is harmless

    // Restartable after a stop.
    ASSERT_TRUE(startTimer(timer, [&] { counter.add(); }));
    stopped = false;
    ASSERT_TRUE(counter.waitPast(seen, seen));
    stopTimer(timer);
    EXPECT_FALSE(calledAfterStop);
}

void loadWords(BoardState& board, std::initializer_list<const char*> words) {
    board.moveTexts.assign(words.size(), MoveSlot{});
    int slot = 0;
    for (const char* word : words) std::strncpy(board.moveTexts[slot++].data(), word, MAX_WORD);
    board.loadedSlots = static_cast<int32>(words.size());
    resetBoard(board);
}

// Where the piece may be while it is seen: at rest on its origin, or on the segment towards its
// target, never past it (the landing comes one ms short and sets up the next move).
void expectOnTheLine(const PieceAnimation& a) {
    // Allows for float rounding. The min and max below are needed because a move may run towards
    // smaller coordinates as well as larger ones.
    const float eps = 1e-3f;
    EXPECT_GE(a.x, std::min(a.startX, a.targetX) - eps);
    EXPECT_LE(a.x, std::max(a.startX, a.targetX) + eps);
    EXPECT_GE(a.z, std::min(a.startZ, a.targetZ) - eps);
    EXPECT_LE(a.z, std::max(a.startZ, a.targetZ) + eps);
    // The cross product of the way travelled and the whole way is zero when the piece is on the
    // line. For e2 to e4 the whole way is 28 along z, so the 0.05 allowed means less than 0.002
    // off in x.
    const double cross = (static_cast<double>(a.x) - a.startX) * (a.targetZ - a.startZ) -
                         (static_cast<double>(a.z) - a.startZ) * (a.targetX - a.startX);
    EXPECT_NEAR(cross, 0.0, 0.05);
    EXPECT_LE(a.height, 10.0f);
    if (a.settleMs > 0) {
        EXPECT_EQ(a.x, a.startX);
        EXPECT_EQ(a.z, a.startZ);
    }
}

constexpr std::initializer_list<const char*> GAME = {"e4",  "e5",  "Nf3", "Nc6", "Bb5", "a6", "Ba4",
                                                     "Nf6", "O-O", "Be7", "Re1", "b5",  "1-0"};

TEST(PeriodicTimer, DrivesPlaybackWhileAFrameReadsUnderTheLock) {
    // The position a replay of the same game reaches without any thread.
    auto reference = std::make_unique<Playback>();
    // This replay runs in 5 ms steps and without a start pause, the threaded one in 40 ms steps
    // with it; the final position must not depend on either.
    reference->clock.manual = true;
    loadWords(reference->board, GAME);
    beginMoveAnimation(reference->board, reference->animation, reference->clock, reference->pace);
    while (reference->board.gameOver == 0) {
        reference->clock.manualMs += 5;
        playbackTickLocked(*reference);
    }

    auto playback = std::make_unique<Playback>();
    playback->clock.manual = true;
    loadWords(playback->board, GAME);
    playback->animation.settleMs = 1200;
    beginMoveAnimation(playback->board, playback->animation, playback->clock, playback->pace);

    PeriodicTimer timer;
    TickCounter counter;
    ASSERT_TRUE(startTimer(timer, [&] {
        playbackTickLocked(*playback);
        counter.add();
    }));

    long seen = 0;
    int frames = 0;
    bool over = false;
    while (!over && frames < 20000) {
        {
            // One frame: read everything the drawing reads, then let time pass and steer.
            std::lock_guard<std::mutex> hold(playback->lock);
            over = playback->board.gameOver != 0;
            if (!over) expectOnTheLine(playback->animation);
            EXPECT_GE(playback->view.spinAngle, 0.0f);
            EXPECT_LE(playback->view.spinAngle, 360.0f);
            playback->view.spinning = 1;
            // The direction changes every 100 frames, so the angle is driven across both ends of
            // its range.
            playback->view.spinSpeed = frames % 200 < 100 ? 10.0f : -10.0f;
            playback->clock.manualMs += 40;
            ++frames;
        }
        // The wait comes after the frame's lock is released; a tick that needs that mutex could
        // not finish while this thread held it.
        if (!over) {
            ASSERT_TRUE(counter.waitPast(seen, seen)) << "the timer stopped ticking";
        }
    }
    // With the timer stopped, the board below can be read without the lock.
    stopTimer(timer);

    EXPECT_TRUE(over);
    EXPECT_GT(seen, 100);
    EXPECT_EQ(std::string(playback->board.squares, SQUARE_COUNT),
              std::string(reference->board.squares, SQUARE_COUNT));
    EXPECT_EQ(playback->board.moveNumber, reference->board.moveNumber);
}

} // namespace
