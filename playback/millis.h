#pragma once
// The millisecond clock: signed 32-bit milliseconds of real time since start. Tests replace the
// steady clock with one they drive by hand.

#include <atomic>
#include <chrono>
#include <cstdint>

struct MilliClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool manual = false;                  // true: readings come from manualMs
    std::atomic<std::int32_t> manualMs{0}; // ms; the reading while manual
};

std::int32_t millisNow(const MilliClock& clock);
