/*
 * Holds the playback lock for one whole timer step, view included.
 */
#include "playback/playback.h"

void playbackTickLocked(Playback& playback) {
    std::lock_guard<std::mutex> hold(playback.lock);
    playbackTick(playback.board, playback.animation, playback.view, playback.clock, playback.pace);
}
