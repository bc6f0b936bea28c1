#include "playback/clock.h"

void updateClock(ChessClock& chessClock, const BoardState& board, const MilliClock& clock) {
    const std::int32_t now = millisNow(clock);
    // Nothing is charged until white's first move has landed.
    if (board.moveNumber == 0 || (board.moveNumber == 1 && board.sideToMove == 1)) {
        chessClock.lastTick = now;
        return;
    }
    if (board.gameOver != 0) return;

    const bool white = board.whiteRunning == 1;
    float& minutes = white ? chessClock.whiteMinutes : chessClock.blackMinutes;
    float& millis = white ? chessClock.whiteMillis : chessClock.blackMillis;
    if (minutes < 0) return;

    const std::int32_t elapsed = millisBetween(chessClock.lastTick, now);
    if (elapsed > 0) millis += static_cast<float>(elapsed);
    chessClock.lastTick = millisNow(clock);
    // At most one minute per update: a long hidden stretch is taken over several frames.
    if (millis > 60000) {
        minutes -= 1;
        millis -= 60000;
    }
}
