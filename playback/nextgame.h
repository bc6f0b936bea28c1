#pragma once
// The next game without a key: a finished game stays on screen for a set time, then the next
// one starts, so that the viewer can run unattended.

#include "playback/playback.h"

// Main thread only.
struct NextGameTimer {
    int32 waitMs = -1; // game ms a finished game stays on screen; negative: until Enter (default)
    bool counting = false; // the game on screen has been seen finished
    int32 endedAt = 0;     // game time (ms, playback/pace.h) when it was first seen finished
};

// True once the game has been over for waitMs, counted on `now` from the first call that sees
// it over; a game not over stops the count.
bool nextGameDue(NextGameTimer& timer, bool gameOver, int32 now);

// restartPlayback, and the count starts again for the new game (which may be over at once).
// Every restart while the timer is in use goes through here. The caller holds the playback lock.
void restartCountingAfresh(Playback& playback, NextGameTimer& timer);

// Restarts playback with the next game when it is due, the wait counted in game time (paused,
// the finished game stays). The caller holds the playback lock. True when it restarted.
bool startNextGameWhenDue(Playback& playback, NextGameTimer& timer);
