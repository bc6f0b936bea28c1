#include "pgn/restart.h"

void selectNextGame(GameLibrary& library, GameRecord& record, BoardState& board) {
    // After the last game the first comes again. Compared before adding, so no sum overflows.
    const int32 next = record.gameNumber > library.gameCount ? 1 : record.gameNumber + 1;
    record.gameNumber = next;
    loadGame(library, record, board, next - 1);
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
