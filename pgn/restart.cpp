#include "pgn/restart.h"

#include <cstdint>

void selectNextGame(GameLibrary& library, GameRecord& record, BoardState& board) {
    int next = record.gameNumber + 1;
    // After the last game the first comes again; a number past the 16-bit range wraps the same way.
    if (next > library.gameCount + 1 || next > INT16_MAX) next = 1;
    record.gameNumber = static_cast<int16>(next);
    loadGame(library, record, board, static_cast<int16>(next - 1));
}

void restartPlayback(Playback& playback) {
    selectNextGame(playback.library, playback.record, playback.board);
    // After the load: loading classifies every word and so leaves gameOver set.
    resetBoard(playback.board);
    playback.animation.settleMs = 1200;

    ChessClock& chessClock = playback.chessClock;
    chessClock.lastTick = millisNow(playback.clock);
    chessClock.blackMillis = 0;
    chessClock.blackMinutes = 20;
    chessClock.whiteMillis = 0;
    chessClock.whiteMinutes = 20;

    beginMoveAnimation(playback.board, playback.animation, playback.clock);
}
