#pragma once
// The periodic 1 ms timer: a callback on a thread of its own, one call at a time.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Started and stopped by one owning thread (the viewer's main thread). `stopping` is shared with
// the timer thread: written by stopTimer, read by the timer thread, both under `stateLock`.
// The rest is written by startTimer and stopTimer only, while no timer thread runs.
struct PeriodicTimer {
    std::chrono::microseconds period{1000}; // wanted gap between the starts of two calls; 1 ms
    std::function<void()> callback;         // run on the timer thread; empty while stopped
    std::thread worker;                     // joinable from startTimer to stopTimer
    std::mutex stateLock;                   // guards stopping; never held during a call
    std::condition_variable wake;           // signalled by stopTimer
    bool stopping = false;                  // true from stopTimer until the worker has ended
};

// Starts calling `callback` about once per period. False when the timer already runs or no
// thread could be started.
bool startTimer(PeriodicTimer& timer, std::function<void()> callback);
// Returns once the call under way, if any, has finished; no call follows. Not for the callback.
void stopTimer(PeriodicTimer& timer);

// Calls missed by up to this many periods are made up at once; a busy machine often wakes the
// timer thread more than a period late, and the spin counts calls.
inline constexpr int MAKE_UP_PERIODS = 20;

// When the call after one due at `due` is due, given the time `now` at which that call ended.
// One period after `due`, even when that is already past (the missed call follows at once), unless
// it is MAKE_UP_PERIODS or more periods past (a stop in a debugger, a suspended machine): then one
// period from now, and the calls missed are dropped.
std::chrono::steady_clock::time_point nextTickTime(std::chrono::steady_clock::time_point due,
                                                   std::chrono::steady_clock::time_point now,
                                                   std::chrono::steady_clock::duration period);
