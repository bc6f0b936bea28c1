#include "playback/nextgame.h"

#include "playback/restart.h"

bool nextGameDue(NextGameTimer& timer, bool gameOver, int32 now) {
    if (timer.waitMs < 0 || !gameOver) {
        timer.counting = false;
        return false;
    }
    if (!timer.counting) {
        timer.counting = true;
        timer.endedAt = now;
    }
    return millisBetween(timer.endedAt, now) >= timer.waitMs;
}

bool startNextGameWhenDue(Playback& playback, NextGameTimer& timer) {
    // Counted in game time, like the pauses between moves: a pause holds the finished game, and
    // the pace shortens or lengthens the wait with the rest.
    const int32 now = playbackMillis(playback.pace, playback.clock);
    if (!nextGameDue(timer, playback.board.gameOver != 0, now)) return false;
    restartCountingAfresh(playback, timer);
    return true;
}

void restartCountingAfresh(Playback& playback, NextGameTimer& timer) {
    restartPlayback(playback);
    timer.counting = false;
}
