#pragma once
// The two faces of the tournament clock.

#include "chess/board.h"
#include "playback/millis.h"
#include "playback/pace.h"

// One instance, program-wide; written on the main thread only (the frame's clock update and
// restartPlayback), both under the playback lock.
struct ChessClock {
    float blackMinutes = 20; // whole minutes left; 20 after a restart; stops below 0
    float blackMillis = 0;   // ms run since the last whole minute was taken
    float whiteMinutes = 20;
    float whiteMillis = 0;
    std::int32_t lastTick = 0; // game time (ms, playback/pace.h) at the last update
    int32 clockLandings = 0;   // BoardState::clockLandings already shown on the faces
};

// Sets one face to `seconds` left (whole minutes rounded up, the rest as ms already run).
void setClockFace(ChessClock& chessClock, bool white, int32 seconds);
// At a landing, before the next move is taken: the landed move's recorded clock, if the game
// gives one, is kept on the board for the frame to show.
void takeRecordedClock(BoardState& board);

// Shows a recorded clock that came with a landing, then advances the running face by the game
// time run since the last update (the time update of the clock drawing); no GL.
void updateClock(ChessClock& chessClock, const BoardState& board, const MilliClock& clock,
                 const PlaybackPace& pace);
