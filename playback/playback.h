#pragma once
// Everything the main thread and the timer thread share, with the one lock that guards it.

#include "chess/board.h"
#include "pgn/library.h"
#include "playback/animation.h"
#include "playback/clock.h"
#include "playback/millis.h"
#include "playback/pace.h"
#include "playback/view.h"

#include <mutex>

// The playback lock `lock` guards every record here but `clock`: the timer step holds it for its
// whole step, restartPlayback runs under it, the frame holds it only while it copies what it draws
// (takeSceneFrame), the key step holds it while it changes spinSpeed/spinning, the pace or
// restarts. library and record are main-thread only (loadGame runs inside restartPlayback).
struct Playback {
    std::mutex lock;
    BoardState board;         // timer thread at a landing, main thread at a restart; under lock
    PieceAnimation animation; // timer thread every step, main thread at a restart; under lock
    ViewState view;           // spinAngle: timer thread; spinSpeed, spinning: key step; under lock
    ChessClock chessClock;    // main thread only (frame and restart), under lock
    PlaybackPace pace;        // main thread (pace keys); read by the timer step; under lock
    GameLibrary library;      // main thread only
    GameRecord record;        // main thread only
    MilliClock clock;         // set up before the timer starts; read without the lock
};

// The timer callback: one playbackTick under the lock.
void playbackTickLocked(Playback& playback);
