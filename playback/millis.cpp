#include "playback/millis.h"

std::int32_t millisNow(const MilliClock& clock) {
    if (clock.manual) return clock.manualMs.load(std::memory_order_relaxed);
    const auto since = std::chrono::steady_clock::now() - clock.start;
    // Wraps modulo 2^32 like the 32-bit tick count it stands for; readers use millisBetween.
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
