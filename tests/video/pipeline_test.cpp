// The ordered hand-off: whatever order the workers finish their frames in, the frames reach the
// encoder in frame order, each once; a failure or a cancel stops everything.

#include "video/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

// Holds each frame until the frames after it in its group have been made, so a group of
// `group` frames is finished last to first. A test seam for the workers' speed, no sleeps.
struct ReverseGate {
    std::mutex lock;
    std::condition_variable changed;
    // The set answers whether a frame is made, the vector below keeps the order. Both are changed
    // under the lock; the test reads the order after the run has returned.
    std::set<std::int64_t> made;
    std::vector<std::int64_t> madeOrder;
    std::int64_t group = 4;
    std::int64_t count = 0;

    // A waiting frame keeps its worker busy, so there must be at least as many workers as frames
    // in a group, or the run would hang.
    void waitForLater(std::int64_t frame) {
        std::unique_lock<std::mutex> hold(lock);
        // The last frame of the group, cut off at the end of the run. With groups of 4 and 30
        // frames, frame 5 waits for 6 and 7, frame 28 waits for 29, and frame 29 waits for
        // nothing.
        const std::int64_t last = std::min(count, (frame / group + 1) * group) - 1;
        changed.wait(hold, [&] {
            for (std::int64_t f = frame + 1; f <= last; ++f) {
                if (made.count(f) == 0) return false;
            }
            return true;
        });
    }
    void markMade(std::int64_t frame) {
        std::lock_guard<std::mutex> hold(lock);
        made.insert(frame);
        madeOrder.push_back(frame);
        // Wakes all waiters, since each waits for a different set of frames and one wake-up could
        // reach the wrong one.
        changed.notify_all();
    }
};

// The low two bytes of the number, different for each of the 30 frames, so bytes delivered under
// the wrong frame number are noticed.
FrameBytes bytesOf(std::int64_t frame) {
    return FrameBytes{static_cast<unsigned char>(frame), static_cast<unsigned char>(frame >> 8)};
}

TEST(FrameWork, DeliversInFrameOrderWhateverOrderTheWorkersFinish) {
    // Four is the smallest number that can run groups of four; five and eight let workers start on
    // the next group early.
    for (int workers : {4, 5, 8}) {
        ReverseGate gate;
        gate.group = 4;
        gate.count = 30;
        std::vector<std::int64_t> delivered;
        // Sized before the run, and each worker touches only its own slot, so these two vectors
        // need no lock.
        std::vector<std::vector<std::int64_t>> taken(static_cast<std::size_t>(workers));
        std::vector<int> begun(static_cast<std::size_t>(workers), 0);
        FrameWork work;
        work.frameCount = gate.count;
        work.workers = workers;
        // A second call for the same worker returns false, which would fail the run.
        work.begin = [&](int w, std::string&) { return ++begun[w] == 1; };
        work.make = [&](int w, std::int64_t frame, FrameBytes& bytes, std::string&) {
            taken[w].push_back(frame);
            // The wait has to come before markMade, or frames would be recorded in the order they
            // were taken.
            gate.waitForLater(frame);
            bytes = bytesOf(frame);
            gate.markMade(frame);
            return true;
        };
        work.deliver = [&](std::int64_t frame, const FrameBytes& bytes, std::string&) {
            EXPECT_EQ(bytes, bytesOf(frame));
            // Unlocked, so this relies on deliver calls not overlapping.
            delivered.push_back(frame);
            return true;
        };
        std::string error;
        ASSERT_TRUE(runFrameWork(work, error)) << error;
        ASSERT_EQ(delivered.size(), 30u);
        for (std::int64_t k = 0; k < 30; ++k) EXPECT_EQ(delivered[k], k) << workers << " workers";
        // The seam did reverse them: frame 3 was made before frame 0. (Which frame came first of
        // all depends on which worker the system runs first: with more than four workers a frame
        // of the second group may.)
        const auto madeAt = [&](std::int64_t frame) {
            return std::find(gate.madeOrder.begin(), gate.madeOrder.end(), frame) -
                   gate.madeOrder.begin();
        };
        EXPECT_LT(madeAt(3), madeAt(0)) << workers << " workers";
        for (const auto& frames : taken) {
            EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end())) << "each worker goes forward";
        }
        for (int b : begun) EXPECT_EQ(b, 1);
    }
}

TEST(FrameWork, KeepsFewFramesWaiting) {
    std::mutex lock;
    std::int64_t made = 0, delivered = 0, mostWaiting = 0;
    FrameWork work;
    work.frameCount = 200;
    work.workers = 3;
    work.aheadLimit = 5;
    // The frames stay empty, as just the counts matter. begin and end are left unset, so a run
    // must manage without them.
    work.make = [&](int, std::int64_t, FrameBytes&, std::string&) {
        std::lock_guard<std::mutex> hold(lock);
        ++made;
        // Counts frames made but not yet counted by deliver, including the one just made. With
        // three workers it may reach the limit of 5 but not pass it.
        mostWaiting = std::max(mostWaiting, made - delivered);
        return true;
    };
    work.deliver = [&](std::int64_t, const FrameBytes&, std::string&) {
        std::lock_guard<std::mutex> hold(lock);
        ++delivered;
        return true;
    };
    std::string error;
    ASSERT_TRUE(runFrameWork(work, error));
    EXPECT_LE(mostWaiting, 5);
}

TEST(FrameWork, AFailureStopsEveryoneWithItsMessage) {
    struct Case {
        const char* what;
        bool failBegin, failMake, failDeliver;
    };
    for (const Case& c : {Case{"begin", true, false, false}, Case{"make", false, true, false},
                          Case{"deliver", false, false, true}}) {
        std::int64_t delivered = 0;
        std::atomic<int> ended{0};
        FrameWork work;
        work.frameCount = 1000;
        work.workers = 3;
        work.begin = [&](int w, std::string& e) {
            // The message is written even when the call succeeds, so the error compared below must
            // come from the call that returned false, not from the last one to write.
            e = "begin failed";
            return !(c.failBegin && w == 1);
        };
        work.make = [&](int, std::int64_t frame, FrameBytes&, std::string& e) {
            e = "make failed";
            return !(c.failMake && frame == 17);
        };
        work.end = [&](int) { ++ended; };
        work.deliver = [&](std::int64_t frame, const FrameBytes&, std::string& e) {
            e = "deliver failed";
            ++delivered;
            return !(c.failDeliver && frame == 40);
        };
        std::string error;
        EXPECT_FALSE(runFrameWork(work, error)) << c.what;
        EXPECT_EQ(error, std::string(c.what) + " failed");
        EXPECT_LT(delivered, 1000) << c.what;
        // end must run for all three workers, including worker 1 when its own begin failed.
        EXPECT_EQ(ended.load(), 3) << c.what;
    }
}

TEST(FrameWork, ACancelStopsEarly) {
    std::atomic<bool> cancel{false};
    std::int64_t delivered = 0;
    FrameWork work;
    work.frameCount = 100000;
    work.workers = 2;
    work.cancel = &cancel;
    work.make = [&](int, std::int64_t, FrameBytes&, std::string&) { return true; };
    work.deliver = [&](std::int64_t frame, const FrameBytes&, std::string&) {
        ++delivered;
        // Cancelled from inside the delivery of frame 10. Frames 0 to 10 make eleven, so no later
        // frame may follow, even one already made, and the run returns false although no call
        // failed.
        if (frame == 10) cancel = true;
        return true;
    };
    std::string error;
    EXPECT_FALSE(runFrameWork(work, error));
    EXPECT_EQ(delivered, 11);
}

} // namespace
