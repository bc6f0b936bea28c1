#include "playback/restart.h"

#include "chess/fen.h"

namespace {

// After the last game the first comes again. Compared before adding, so no sum overflows.
int32 followingGame(const GameLibrary& library, int32 gameNumber) {
    return gameNumber > library.gameCount || gameNumber < 0 ? 1 : gameNumber + 1;
}

// Before the first game the last comes (gameCount is the number of games less one).
int32 precedingGame(const GameLibrary& library, int32 gameNumber) {
    return gameNumber > 1 && gameNumber - 1 <= library.gameCount ? gameNumber - 1
                                                                 : library.gameCount + 1;
}

bool playable(const GameLibrary& library, int32 gameNumber) {
    const std::size_t index = static_cast<std::size_t>(gameNumber - 1);
    return index < library.playable.size() && library.playable[index] != 0;
}

// Games the board cannot play are passed over; when none is playable the next one is loaded all
// the same (it shows its start and stops).
int32 nextPlayable(const GameLibrary& library, int32 gameNumber) {
    int32 next = followingGame(library, gameNumber);
    for (int32 tried = 0; tried <= library.gameCount && !playable(library, next); ++tried)
        next = followingGame(library, next);
    return playable(library, next) ? next : followingGame(library, gameNumber);
}

// Numbers and loads game `number` of a library just refreshed; past the last game the first.
void loadNumbered(GameLibrary& library, GameRecord& record, BoardState& board, int32 number) {
    if (number < 1 || number - 1 > library.gameCount) number = 1;
    record.gameNumber = number;
    loadGame(library, record, board, number - 1, true);
}

// Everything of a restart after the game has been loaded.
void startLoadedGame(Playback& playback) {
    // After the load: loading classifies every word and so leaves gameOver set.
    resetBoard(playback.board);
    const GameTags& tags = playback.record.tags;
    if (tags.fen[0] != '\0') setUpPosition(playback.board, tags.fen);
    playback.animation.settleMs = 1200;

    ChessClock& chessClock = playback.chessClock;
    chessClock.lastTick = playbackMillis(playback.pace, playback.clock);
    chessClock.blackMillis = 0;
    chessClock.blackMinutes = 20;
    chessClock.whiteMillis = 0;
    chessClock.whiteMinutes = 20;
    if (tags.baseSeconds >= 0) {
        setClockFace(chessClock, true, tags.baseSeconds);
        setClockFace(chessClock, false, tags.baseSeconds);
    }
    chessClock.clockLandings = playback.board.clockLandings;

    beginMoveAnimation(playback.board, playback.animation, playback.clock, playback.pace);
}

} // namespace

void selectNextGame(GameLibrary& library, GameRecord& record, BoardState& board) {
    // A file changed since the pass is indexed again first, so the numbers count its games now.
    int32 next = nextPlayable(library, record.gameNumber);
    if (refreshLibrary(library, board, next - 1)) next = nextPlayable(library, record.gameNumber);
    loadNumbered(library, record, board, next);
}

void selectGame(GameLibrary& library, GameRecord& record, BoardState& board, int32 number) {
    refreshLibrary(library, board);
    loadNumbered(library, record, board, number);
}

int32 previousGameNumber(const GameLibrary& library, const GameRecord& record) {
    // Passed over like the next game: the first playable one back, wrapping to the last.
    int32 previous = precedingGame(library, record.gameNumber);
    for (int32 tried = 0; tried <= library.gameCount && !playable(library, previous); ++tried)
        previous = precedingGame(library, previous);
    return playable(library, previous) ? previous : precedingGame(library, record.gameNumber);
}

void restartPlayback(Playback& playback) {
    selectNextGame(playback.library, playback.record, playback.board);
    startLoadedGame(playback);
}

void restartPlaybackWith(Playback& playback, int32 number) {
    selectGame(playback.library, playback.record, playback.board, number);
    startLoadedGame(playback);
}
