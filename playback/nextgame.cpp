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
    if (!nextGameDue(timer, playback.board.gameOver != 0, millisNow(playback.clock))) return false;
    restartCountingAfresh(playback, timer);
    return true;
}

void restartCountingAfresh(Playback& playback, NextGameTimer& timer) {
    restartPlayback(playback);
    timer.counting = false;
}
