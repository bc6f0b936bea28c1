#include "playback/simulate.h"

#include <cmath>

bool simulatedStep(Playback& playback, std::int32_t motionStepMs) {
    // The pause is counted in game time: at a pace other than 1 it takes settleMs / pace of the
    // clock, rounded up so one step still uses it up.
    const std::int32_t step = playback.animation.settleMs > 0
                                  ? static_cast<std::int32_t>(std::ceil(
                                        playback.animation.settleMs / playback.pace.factor))
                                  : motionStepMs;
    playback.clock.manualMs.fetch_add(step);
    const int16 side = playback.board.sideToMove;
    playbackTickLocked(playback);
    return playback.board.sideToMove != side;
}
