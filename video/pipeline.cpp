/*
 * Makes frames on several threads and delivers them in order on the calling thread. Workers take
 * numbers from a shared counter, make frames without holding the lock and park the results in a
 * map; runFrameWork waits for the one number that is due, delivers it and moves on, which lets
 * workers take further frames. One mutex and one condition variable cover this state, and a
 * failure or cancel sets a stop flag that both sides check when they wait.
 */
#include "video/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Shared by the workers and the delivering thread; every field under `lock`.
struct Hand {
    std::mutex lock;
    std::condition_variable changed;         // any field below changed
    std::int64_t nextToMake = 0;             // the next frame a worker takes
    std::int64_t nextToDeliver = 0;          // the next frame deliver is given
    std::map<std::int64_t, FrameBytes> made; // made, waiting for their turn
    int running = 0;                         // workers that have not ended
    bool stop = false;                       // a failure or cancel: everybody leaves
    std::string error;                       // the first failure
};

// Must be called without the lock held, as it takes it itself. Later errors are dropped, so the
// first cause survives.
void fail(Hand& hand, const std::string& error) {
    std::lock_guard<std::mutex> hold(hand.lock);
    if (!hand.stop) hand.error = error;
    hand.stop = true;
    hand.changed.notify_all();
}

bool cancelled(const FrameWork& work) {
    return work.cancel != nullptr && work.cancel->load();
}

void runWorker(const FrameWork& work, Hand& hand, int worker, std::int64_t ahead) {
    std::string error;
    bool ok = !work.begin || work.begin(worker, error);
    if (!ok) fail(hand, error);
    while (ok) {
        std::int64_t frame = 0;
        {
            std::unique_lock<std::mutex> hold(hand.lock);
            hand.changed.wait(hold, [&] {
                // The window counts from the frame not yet delivered: with ahead 6 and frame 10
                // due, 15 may be taken and 16 waits. This bounds the memory held when delivery is
                // slow.
                return hand.stop || hand.nextToMake >= work.frameCount ||
                       hand.nextToMake < hand.nextToDeliver + ahead;
            });
            if (hand.stop || hand.nextToMake >= work.frameCount) break;
            frame = hand.nextToMake++;
        }
        FrameBytes bytes;
        if (!work.make(worker, frame, bytes, error)) {
            fail(hand, error);
            break;
        }
        std::lock_guard<std::mutex> hold(hand.lock);
        hand.made.emplace(frame, std::move(bytes));
        hand.changed.notify_all();
    }
    // Runs even when begin failed, so end must cope with a worker that never got ready.
    if (work.end) work.end(worker);
    std::lock_guard<std::mutex> hold(hand.lock);
    --hand.running;
    hand.changed.notify_all();
}

} // namespace

// With no frames to make, the workers still run begin and end, and a failing begin still gives
// false.
bool runFrameWork(const FrameWork& work, std::string& error) {
    Hand hand;
    const int workers = std::max(1, work.workers);
    const std::int64_t ahead = work.aheadLimit > 0 ? work.aheadLimit : 2 * workers;
    hand.running = workers;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back(runWorker, std::cref(work), std::ref(hand), w, ahead);
    }

    while (true) {
        FrameBytes bytes;
        std::int64_t frame = 0;
        {
            std::unique_lock<std::mutex> hold(hand.lock);
            // Woken by each frame made; a cancel is seen at the next of them at the latest.
            hand.changed.wait(hold, [&] {
                return hand.stop || hand.nextToDeliver >= work.frameCount ||
                       hand.made.count(hand.nextToDeliver) > 0 || hand.running == 0;
            });
            if (hand.stop || hand.nextToDeliver >= work.frameCount) break;
            auto found = hand.made.find(hand.nextToDeliver);
            if (found == hand.made.end()) { // every worker left without making it
                hand.stop = true;
                if (hand.error.empty()) hand.error = "a frame was never made";
                break;
            }
            frame = found->first;
            // Moved out so that deliver runs without the lock and the workers go on meanwhile.
            bytes = std::move(found->second);
            hand.made.erase(found);
        }
        std::string deliverError;
        if (cancelled(work)) {
            fail(hand, "cancelled");
            break;
        }
        if (!work.deliver(frame, bytes, deliverError)) {
            fail(hand, deliverError);
            break;
        }
        std::lock_guard<std::mutex> hold(hand.lock);
        // Advanced only after deliver returns, so the frame in delivery still counts towards the
        // ahead limit.
        ++hand.nextToDeliver;
        hand.changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> hold(hand.lock);
        if (hand.nextToDeliver < work.frameCount) hand.stop = true;
        hand.changed.notify_all();
    }
    // The threads use `hand` and `work` by reference, so they must end before this returns;
    // afterwards `hand` needs no lock.
    for (std::thread& t : threads) t.join();
    error = hand.error;
    return hand.nextToDeliver >= work.frameCount && hand.error.empty();
}
