// Start-up scan, game load and the timer step, each beside its reference in the same process.
// The big game file comes from BENCH_PGN (bench/run writes it with gen_games), the shipped games
// for the landings from BENCH_GAMES.

#include "chess/board.h"
#include "pgn/library.h"
#include "playback/animation.h"
#include "playback/playback.h"
#include "playback/restart.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Same count for the step and its reference, so the two loops differ only in their body.
constexpr benchmark::IterationCount STEP_ITERATIONS = 20'000'000;

const char* envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

std::unique_ptr<Playback> quietPlayback(const char* gameFile) {
    auto playback = std::make_unique<Playback>();
    playback->library.fileName = gameFile;
    playback->library.logFileName = "/dev/null";
    playback->library.resumeFileName = "/dev/null";
    return playback;
}

// Bytes of the game file consumed so far: what the file handle has delivered minus what still
// waits in the read buffer.
long long consumedBytes(const InputFile& in) {
    if (in.handle == nullptr) return -1;
    return static_cast<long long>(std::ftell(in.handle)) - static_cast<long long>(in.end - in.pos);
}

void openLibraryOnBigFile(benchmark::State& state) {
    double indexBytes = 0, games = 0;
    for (auto _ : state) {
        auto playback = quietPlayback(envOr("BENCH_PGN", "Korvana.pgn"));
        benchmark::DoNotOptimize(openLibrary(playback->library, playback->record, playback->board));
        const GameLibrary& library = playback->library;
        // What the index holds on the heap: an offset, a word count and a playable flag per game.
        indexBytes = static_cast<double>(library.gameOffsets.capacity() * sizeof(std::uint64_t) +
                                         library.moveCounts.capacity() * sizeof(int16) +
                                         library.playable.capacity() * sizeof(std::uint8_t));
        games = library.gameCount + 1.0;
        closeLibrary(playback->library, playback->board);
    }
    state.counters["indexBytesPerGame"] = games > 0 ? indexBytes / games : 0;
}
BENCHMARK(openLibraryOnBigFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Enter on the last game, after the first was loaded (so that it is not in the read buffer):
// one seek and one game read. The counters say how far into the file that is.
void loadLastGame(benchmark::State& state) {
    auto playback = quietPlayback(envOr("BENCH_PGN", "Korvana.pgn"));
    GameLibrary& library = playback->library;
    openLibrary(library, playback->record, playback->board);
    long long readBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loadGame(library, playback->record, playback->board, 0);
        state.ResumeTiming();
        loadGame(library, playback->record, playback->board, library.gameCount);
        benchmark::DoNotOptimize(playback->board.moveTexts.data());
        readBytes = consumedBytes(library.file);
    }
    state.counters["games"] = library.gameCount + 1;
    state.counters["readBytes"] = static_cast<double>(readBytes);
    state.counters["slots"] = playback->board.loadedSlots;
    closeLibrary(library, playback->board);
}
BENCHMARK(loadLastGame)->Unit(benchmark::kMillisecond)->Iterations(3);

// Enter on the first game after the last: the same cost, wherever the game lies.
void loadFirstGame(benchmark::State& state) {
    auto playback = quietPlayback(envOr("BENCH_PGN", "Korvana.pgn"));
    GameLibrary& library = playback->library;
    openLibrary(library, playback->record, playback->board);
    for (auto _ : state) {
        state.PauseTiming();
        loadGame(library, playback->record, playback->board, library.gameCount);
        state.ResumeTiming();
        loadGame(library, playback->record, playback->board, 0);
        benchmark::DoNotOptimize(playback->board.moveTexts.data());
    }
    closeLibrary(library, playback->board);
}
BENCHMARK(loadFirstGame)->Unit(benchmark::kMillisecond)->Iterations(3);

// In the middle of a straight move that never arrives: every step moves and lifts the piece.
std::unique_ptr<Playback> midFlight() {
    auto playback = std::make_unique<Playback>();
    BoardState& board = playback->board;
    board.moveTexts.assign(2, MoveSlot{});
    std::strcpy(board.moveTexts[0].data(), "a4");
    std::strcpy(board.moveTexts[1].data(), "1-0");
    board.loadedSlots = 2;
    resetBoard(board);
    playback->animation.settleMs = 0;
    beginMoveAnimation(board, playback->animation, playback->clock, playback->pace);
    playback->animation.velocityZ = -1e-9; // 28 units at this speed take ages
    return playback;
}

// The timer callback as the timer runs it: the lock, two readings of the steady clock and one
// motion step. Setting the last step one ms back stands for the millisecond between two calls.
void tickWithoutLanding(benchmark::State& state) {
    auto playback = midFlight();
    for (auto _ : state) {
        playback->animation.lastStep -= 1;
        playbackTickLocked(*playback);
    }
    if (playback->board.gameOver != 0 || playback->animation.settleMs != 0)
        state.SkipWithError("the piece landed or waited");
    benchmark::DoNotOptimize(playback->animation.z);
}
BENCHMARK(tickWithoutLanding)->Iterations(STEP_ITERATIONS);

// The same step without the lock: playbackTick alone.
void tickWithoutLock(benchmark::State& state) {
    auto playback = midFlight();
    for (auto _ : state) {
        playback->animation.lastStep -= 1;
        playbackTick(playback->board, playback->animation, playback->view, playback->clock,
                     playback->pace);
    }
    if (playback->board.gameOver != 0 || playback->animation.settleMs != 0)
        state.SkipWithError("the piece landed or waited");
    benchmark::DoNotOptimize(playback->animation.z);
}
BENCHMARK(tickWithoutLock)->Iterations(STEP_ITERATIONS);

// The parts of that step: the step alone on a clock that costs nothing to read, one reading of
// the steady clock (the step reads it twice), and the lock.
void stepOnManualClock(benchmark::State& state) {
    auto playback = midFlight();
    playback->clock.manual = true;
    playback->animation.lastStep = 0;
    std::int32_t now = 0;
    for (auto _ : state) {
        playback->clock.manualMs.store(++now, std::memory_order_relaxed);
        playbackTick(playback->board, playback->animation, playback->view, playback->clock,
                     playback->pace);
    }
    benchmark::DoNotOptimize(playback->animation.z);
}
BENCHMARK(stepOnManualClock)->Iterations(STEP_ITERATIONS);

void steadyClockReading(benchmark::State& state) {
    MilliClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(millisNow(clock));
}
BENCHMARK(steadyClockReading)->Iterations(STEP_ITERATIONS);

void lockAndUnlock(benchmark::State& state) {
    std::mutex lock;
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(lock);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(lockAndUnlock)->Iterations(STEP_ITERATIONS);

void emptyLoop(benchmark::State& state) {
    std::int32_t count = 0;
    for (auto _ : state) benchmark::DoNotOptimize(++count);
}
BENCHMARK(emptyLoop)->Iterations(STEP_ITERATIONS);

// The landing inside the timer step: hand the clock over, commit the landed move, take and
// resolve the next one and aim the animation at it, over every move of the shipped games.
void landing(benchmark::State& state) {
    auto playback = quietPlayback(envOr("BENCH_GAMES", "Korvana.pgn"));
    if (!openLibrary(playback->library, playback->record, playback->board))
        return state.SkipWithError("no shipped game file");
    {
        std::lock_guard<std::mutex> hold(playback->lock);
        restartPlayback(*playback);
    }
    BoardState& board = playback->board;
    long long landings = 0;
    for (auto _ : state) {
        switchClockSide(board);
        beginMoveAnimation(board, playback->animation, playback->clock, playback->pace);
        ++landings;
        if (board.gameOver != 0) {
            state.PauseTiming();
            std::lock_guard<std::mutex> hold(playback->lock);
            restartPlayback(*playback);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(landings);
    closeLibrary(playback->library, board);
}
BENCHMARK(landing)->Iterations(2'000'000);

} // namespace

BENCHMARK_MAIN();
