/*
 * Runs a callback on a worker thread that sleeps until a due time, makes the call, then derives
 * the next due time from the last. Lateness therefore does not add up. Stopping raises a flag
 * under the lock, wakes the worker and joins it.
 */
#include "playback/timer.h"

#include <system_error>

namespace {

void runTimer(PeriodicTimer& timer) {
    auto due = std::chrono::steady_clock::now() + timer.period;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(timer.stateLock);
            // The predicate is tested before sleeping, so a stop signalled during a callback is
            // not missed, and a due time already past goes straight to the call.
            if (timer.wake.wait_until(hold, due, [&] { return timer.stopping; })) return;
        }
        timer.callback();
        due = nextTickTime(due, std::chrono::steady_clock::now(), timer.period);
    }
}

} // namespace

std::chrono::steady_clock::time_point nextTickTime(std::chrono::steady_clock::time_point due,
                                                   std::chrono::steady_clock::time_point now,
                                                   std::chrono::steady_clock::duration period) {
    const auto next = due + period;
    // With a 1 ms period and due 10, now 15 gives 11, run at once; now 31 is 20 periods past 11
    // and gives 32.
    if (next > now || now - next < MAKE_UP_PERIODS * period) return next;
    return now + period;
}

bool startTimer(PeriodicTimer& timer, std::function<void()> callback) {
    if (timer.worker.joinable() || !callback) return false;
    timer.callback = std::move(callback);
    // A previous stop leaves this true, which would end the new worker before its first call.
    timer.stopping = false;
    try {
        timer.worker = std::thread(runTimer, std::ref(timer));
    } catch (const std::system_error&) {
        // The platform refused a thread; the caller learns it from the result.
        timer.callback = nullptr;
        return false;
    }
    return true;
}

void stopTimer(PeriodicTimer& timer) {
    if (!timer.worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(timer.stateLock);
        timer.stopping = true;
    }
    timer.wake.notify_all();
    // Joined after the lock is released, since the worker needs it to see the flag.
    timer.worker.join();
    timer.callback = nullptr;
}
