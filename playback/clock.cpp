/*
 * Turns landings and elapsed game time into the two clock faces. A landing leaves its recorded
 * reading on the board and raises a counter; the next update sees the counter differ, sets that
 * face, then charges game time to the running side. When several landings fall between two
 * updates, only the last reading is shown.
 */
#include "playback/clock.h"

void setClockFace(ChessClock& chessClock, bool white, int32 seconds) {
    const std::int64_t left = static_cast<std::int64_t>(seconds < 0 ? 0 : seconds) * 1000;
    // Rounded up: 90 s gives 2 minutes with 30000 ms already run, 120 s gives 2 and 0.
    const std::int64_t minutes = (left + 59999) / 60000;
    (white ? chessClock.whiteMinutes : chessClock.blackMinutes) = static_cast<float>(minutes);
    (white ? chessClock.whiteMillis : chessClock.blackMillis) =
        static_cast<float>(minutes * 60000 - left);
}

void takeRecordedClock(BoardState& board) {
    const int32 slot = slotInFlight(board);
    if (board.moveNumber == 0 || slot < 0 || slot >= board.loadedSlots ||
        static_cast<std::size_t>(slot) >= board.moveClocks.size() || board.moveClocks[slot] < 0)
        return;
    board.landedClock = board.moveClocks[slot];
    board.landedClockWhite = board.moverIsWhite;
    // A count, so that an equal reading twice running still registers.
    ++board.clockLandings;
}

void updateClock(ChessClock& chessClock, const BoardState& board, const MilliClock& clock,
                 const PlaybackPace& pace) {
    if (chessClock.clockLandings != board.clockLandings) {
        chessClock.clockLandings = board.clockLandings;
        setClockFace(chessClock, board.landedClockWhite == 1, board.landedClock);
    }
    const std::int32_t now = playbackMillis(pace, clock);
    // Nothing is charged until the game's first move has landed.
    if (board.moveNumber == 0 || slotInFlight(board) == 0) {
        // Moving the tick along here keeps the wait before the first landing from being charged
        // later.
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
    chessClock.lastTick = playbackMillis(pace, clock);
    // At most one minute per update: a long hidden stretch is taken over several frames.
    if (millis > 60000) {
        minutes -= 1;
        millis -= 60000;
    }
}
