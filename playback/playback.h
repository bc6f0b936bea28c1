#pragma once
// Everything the main thread and the timer thread share, with the one lock that guards it.

#include "chess/board.h"
#include "pgn/library.h"
#include "playback/animation.h"
#include "playback/clock.h"
#include "playback/millis.h"
#include "playback/view.h"

#include <mutex>

// The playback lock `lock` guards every record here: the timer step holds it for its whole step,
// restartPlayback runs under it, the frame holds it from clear to return, the key step holds it
// while it changes spinSpeed/spinning or restarts. library and record are main-thread only.
struct Playback {
    std::mutex lock;
    BoardState board;
    PieceAnimation animation;
    ViewState view;
    ChessClock chessClock;
    GameLibrary library;
    GameRecord record;
    MilliClock clock;
};

// The timer callback: one playbackTick under the lock.
void playbackTickLocked(Playback& playback);
