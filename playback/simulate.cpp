#include "playback/simulate.h"

bool simulatedStep(Playback& playback, std::int32_t motionStepMs) {
    const std::int32_t step =
        playback.animation.settleMs > 0 ? playback.animation.settleMs : motionStepMs;
    playback.clock.manualMs.fetch_add(step);
    const int16 side = playback.board.sideToMove;
    playbackTickLocked(playback);
    return playback.board.sideToMove != side;
}
