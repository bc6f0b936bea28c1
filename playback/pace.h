#pragma once
// The pace of playback: how fast the game's own time runs against the millisecond clock, and
// whether it stands still. The move animation and the clock faces run on game time, so the
// pace scales the travel, the lift and the pauses, and the faces keep the game's time.

#include "playback/millis.h"

inline constexpr double SLOWEST_PACE = 0.125; // game ms per real ms
inline constexpr double FASTEST_PACE = 8.0;

// One instance, program-wide (Playback::pace). Written by the main thread (the pace and pause
// keys) under the playback lock; read under it by the timer step, restartPlayback and the clock
// faces' update. Tools set it before they step playback.
struct PlaybackPace {
    double factor = 1.0;         // game ms per real ms, SLOWEST_PACE..FASTEST_PACE; 1 at start
    bool paused = false;         // true: game time stands still; false at start
    std::int32_t realAnchor = 0; // clock reading at the last change of factor or paused; 0
    std::int32_t gameAnchor = 0; // game time at that reading, ms; 0
    double gameFraction = 0;     // part of a game ms not yet whole at that reading, 0..1; 0
};

// Game time at the clock reading `realNow`, in ms, wrapping like the clock. Never changed: the
// reading itself.
std::int32_t gameMillis(const PlaybackPace& pace, std::int32_t realNow);
// Game time now.
std::int32_t playbackMillis(const PlaybackPace& pace, const MilliClock& clock);

// From `realNow` on, game time runs `factor` times as fast as the clock, kept within
// SLOWEST_PACE..FASTEST_PACE; what ran before stays.
void setPaceFactor(PlaybackPace& pace, double factor, std::int32_t realNow);
// From `realNow` on, game time stands still (paused) or runs again from where it stood.
void setPaused(PlaybackPace& pace, bool paused, std::int32_t realNow);
