#pragma once
// The move in flight and the 1 ms timer step that carries it.

#include "chess/board.h"
#include "playback/millis.h"
#include "playback/pace.h"
#include "playback/view.h"

// One instance, program-wide. Every field is written under the playback lock: by the timer
// thread (playbackTick, and beginMoveAnimation at a landing) and by the main thread
// (restartPlayback, which also sets settleMs to 1200); the frame reads x, z and height under it.
// timeScale and travelDivisor keep their defaults for the whole run.
struct PieceAnimation {
    float x = 0, z = 0;                  // current position on the board plane, scene units
    float height = 0;                    // lift above the resting height; drawn never below 0
    float liftStep = 1;                  // added to or taken from height at the next motion step
    float startX = 0, startZ = 0;        // origin square centre
    float targetX = 0, targetZ = 0;      // target square centre
    float midX = 0, midZ = 0;            // halfway point per axis (0 on an axis without motion)
    double velocityX = 0, velocityZ = 0; // scene units per ms of scaled time
    double hopMs = 0;                    // scaled ms still to run of a move in place; 0 otherwise
    double liftCredit = 0;               // lift steps owed to a pace above 1, 0..1; 0 when aimed
    std::int32_t settleMs = 0;      // ms still to wait; 1200 after a restart, 400 after a landing
    std::int32_t lastStep = 0;      // game time (ms) at the end of the last step that did work
    double timeScale = 1.0;         // factor applied to elapsed ms
    double travelDivisor = 20000.0; // divides the displacement in the velocity formula
};

// Speed factor of a move: longer moves get a smaller one; travel time is travelDivisor / F ms.
// Always positive, so every move lands: corner to corner, where the formula gives 0, gets the
// factor of six diagonal squares (2, 10 s).
int speedFactor(int fromRow, int fromFile, int toRow, int toFile);

// Commits the landed move, takes the next one and sets the animation up for it.
void beginMoveAnimation(BoardState& board, PieceAnimation& animation, const MilliClock& clock,
                        const PlaybackPace& pace);
// Sets the animation up for the move the board holds (origin, target, speed); no commit.
void aimMoveAnimation(const BoardState& board, PieceAnimation& animation, const MilliClock& clock,
                      const PlaybackPace& pace);
void switchClockSide(BoardState& board);
// The board's part of a landing: the clock side changes over, the move's recorded clock is
// taken, the move is committed and the next one taken. The animation is left as it was.
void landMove(BoardState& board);
// The piece in flight is down: the clock faces change over and, after a 400 ms pause, the next
// move begins. What a timer step does when the piece arrives.
void landPiece(BoardState& board, PieceAnimation& animation, const MilliClock& clock,
               const PlaybackPace& pace);
// One timer step; the caller holds the playback lock. The motion and the pauses follow game time
// (playback/pace.h); the view turns on every step, paused or not.
void playbackTick(BoardState& board, PieceAnimation& animation, ViewState& view,
                  const MilliClock& clock, const PlaybackPace& pace);
