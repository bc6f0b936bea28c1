#pragma once
// The two faces of the tournament clock.

#include "chess/board.h"
#include "playback/millis.h"

// One instance, program-wide; written on the main thread only (the frame's clock update and
// restartPlayback), both under the playback lock.
struct ChessClock {
    float blackMinutes = 20; // whole minutes left; 20 after a restart; stops below 0
    float blackMillis = 0;   // ms run since the last whole minute was taken
    float whiteMinutes = 20;
    float whiteMillis = 0;
    std::int32_t lastTick = 0; // clock reading at the last update
};

// Advances the running face (the time update of the clock drawing); no GL.
void updateClock(ChessClock& chessClock, const BoardState& board, const MilliClock& clock);
