#pragma once
// The millisecond clock: signed 32-bit milliseconds of real time since start. Tests replace the
// steady clock with one they drive by hand.

#include <atomic>
#include <chrono>
#include <cstdint>

// One instance, program-wide (Playback::clock); read by both threads without the playback lock.
// `start` and `manual` are set before the timer thread starts and never change afterwards;
// `manualMs` is atomic, so a test may drive it from any thread.
struct MilliClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool manual = false;                   // true: readings come from manualMs
    std::atomic<std::int32_t> manualMs{0}; // ms; the reading while manual
};

std::int32_t millisNow(const MilliClock& clock);

// later - earlier in ms, correct across the wrap of the 32-bit reading (after about 24.8 days).
constexpr std::int32_t millisBetween(std::int32_t earlier, std::int32_t later) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}
