#include "playback/pace.h"

#include <algorithm>
#include <cmath>

namespace {

// Game ms run since the anchor, whole part, and what is left of a ms.
std::int64_t wholeRunSince(const PlaybackPace& pace, std::int32_t realNow, double& fraction) {
    const double run =
        pace.paused ? pace.gameFraction
                    : pace.gameFraction + millisBetween(pace.realAnchor, realNow) * pace.factor;
    const double whole = std::floor(run);
    fraction = run - whole;
    return static_cast<std::int64_t>(whole);
}

// Moves the anchor to `realNow`, keeping game time where it is.
void reanchor(PlaybackPace& pace, std::int32_t realNow) {
    double fraction = 0;
    const std::int64_t whole = wholeRunSince(pace, realNow, fraction);
    pace.gameAnchor = static_cast<std::int32_t>(static_cast<std::uint32_t>(pace.gameAnchor) +
                                                static_cast<std::uint32_t>(whole));
    pace.gameFraction = fraction;
    pace.realAnchor = realNow;
}

} // namespace

std::int32_t gameMillis(const PlaybackPace& pace, std::int32_t realNow) {
    double fraction = 0;
    const std::int64_t whole = wholeRunSince(pace, realNow, fraction);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pace.gameAnchor) +
                                     static_cast<std::uint32_t>(whole));
}

std::int32_t playbackMillis(const PlaybackPace& pace, const MilliClock& clock) {
    return gameMillis(pace, millisNow(clock));
}

void setPaceFactor(PlaybackPace& pace, double factor, std::int32_t realNow) {
    reanchor(pace, realNow);
    // NaN falls to the slowest pace rather than stopping time.
    pace.factor = factor >= SLOWEST_PACE ? std::min(factor, FASTEST_PACE) : SLOWEST_PACE;
}

void setPaused(PlaybackPace& pace, bool paused, std::int32_t realNow) {
    reanchor(pace, realNow);
    pace.paused = paused;
}
