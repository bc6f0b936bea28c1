// One frame of the scene at 1024x768 on the offscreen context, beside a frame that only clears
// and finishes. Run from the runnable folder (data/ and Korvana.pgn).
// Two diagnostic frames say where the time goes: the same middlegame in a 64x48 viewport (the
// same geometry, almost no pixels), and without shadows (half the geometry).

#include "pgn/restart.h"
#include "playback/playback.h"
#include "playback/simulate.h"
#include "render/offscreen.h"
#include "render/scene.h"
#include "viewer/heap.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

struct FrameFixture {
    OffscreenContext offscreen;
    std::unique_ptr<SceneModels> models = std::make_unique<SceneModels>();
    std::unique_ptr<Playback> playback = std::make_unique<Playback>();
    bool ready = false;
};

FrameFixture& fixture() {
    static FrameFixture f;
    static bool opened = [] {
        keepFreedMemoryForReuse(); // as the viewer does first
        std::string error;
        if (!openOffscreenContext(f.offscreen, WIDTH, HEIGHT, error)) {
            std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
            return false;
        }
        for (int i = 0; i < SCENE_MODEL_COUNT; ++i)
            if (!f.models->model[i].load(sceneModelFiles[i])) {
                std::fprintf(stderr, "bench_frame: cannot load %s\n", sceneModelFiles[i]);
                return false;
            }
        setSceneProjection(WIDTH, HEIGHT);
        f.playback->clock.manual = true;
        f.playback->library.logFileName = "/dev/null";
        f.playback->library.resumeFileName = "/dev/null";
        setUpScene(*f.playback, *f.models);
        return true;
    }();
    f.ready = opened;
    return f;
}

// Plays the first game on until `plies` half-moves have landed (or the game ends).
void playTo(Playback& playback, int plies) {
    {
        std::lock_guard<std::mutex> hold(playback.lock);
        playback.record.gameNumber = 0;
        restartPlayback(playback);
    }
    int landed = 0;
    while (playback.board.gameOver == 0 && landed < plies)
        if (simulatedStep(playback, 5)) ++landed;
}

// Triangles the frame sends, shadows included, counted from the same records the frame reads.
double trianglesPerFrame(const Playback& playback, SceneModels& models) {
    auto pieceTriangles = [&](int letter) -> double {
        static const char letters[] = "pnrbkqPNRBKQ"; // in the order of SceneModelIndex
        for (int i = 0; letters[i] != '\0'; ++i)
            if (letters[i] == letter)
                return models.model[i].triangleCount * (playback.view.shadowMode != 0 ? 2 : 1);
        return 0;
    };
    const BoardState& board = playback.board;
    double sum = models.model[BOARD_MODEL].triangleCount;
    if (playback.view.showTable == 1)
        sum += models.model[TABLE_MODEL].triangleCount + models.model[CLOCK_MODEL].triangleCount +
               2.0 * models.model[PLUNGER_MODEL].triangleCount +
               2.0 * models.model[SECOND_HAND_MODEL].triangleCount +
               2.0 * models.model[MINUTE_HAND_MODEL].triangleCount;
    for (char letter : board.squares) sum += pieceTriangles(letter);
    if (board.gameOver == 0) sum += pieceTriangles(board.moverLetter & 0xFF);
    for (int k = 0; k < CAPTURE_SLOTS; ++k)
        sum += pieceTriangles(board.capturedWhite[k] & 0xFF) +
               pieceTriangles(board.capturedBlack[k] & 0xFF);
    return sum;
}

void clearAndFinish(benchmark::State& state) {
    FrameFixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(clearAndFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

void frame(benchmark::State& state, int plies, int shadowMode, int viewportWidth) {
    FrameFixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no GL context");
    playTo(*f.playback, plies);
    f.playback->view.shadowMode = static_cast<int16>(shadowMode);
    if (viewportWidth != WIDTH) setSceneProjection(viewportWidth, viewportWidth * 3 / 4);
    {
        // The first frame after a change of state compiles the driver's shaders for it.
        std::lock_guard<std::mutex> hold(f.playback->lock);
        drawScene(*f.playback, *f.models);
        glFinish();
    }
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(f.playback->lock);
        drawScene(*f.playback, *f.models);
        glFinish();
    }
    state.counters["triangles"] = trianglesPerFrame(*f.playback, *f.models);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (viewportWidth != WIDTH) setSceneProjection(WIDTH, HEIGHT);
    f.playback->view.shadowMode = 2;
}
void startFrame(benchmark::State& state) {
    frame(state, 0, 2, WIDTH);
}
void middlegameFrame(benchmark::State& state) {
    frame(state, 30, 2, WIDTH);
}
void middlegameTinyViewport(benchmark::State& state) {
    frame(state, 30, 2, 64);
}
void middlegameNoShadows(benchmark::State& state) {
    frame(state, 30, 0, WIDTH);
}
BENCHMARK(startFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameTinyViewport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
