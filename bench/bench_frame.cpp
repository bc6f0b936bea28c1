// One frame of the scene at 1024x768 on the offscreen context, beside a frame that only clears
// and finishes. Run from the runnable folder (data/ and Korvana.pgn).
// Two diagnostic frames say where the time goes: the same middlegame in a 64x48 viewport (the
// same geometry, almost no pixels), and without shadows (half the geometry).
// With BENCH_FIRST_DATA naming a folder of the set as first made (genmodels --first), the
// middlegame frames are drawn with that set too, in the same run, as the reference.
// Then the 1 ms timer beside frames drawn without a pause: its ticks and the spin's degrees per
// second with shadows and without, beside the timer alone, and beside frames that hold the
// playback lock while they draw (as the frame once did).

#include "playback/playback.h"
#include "playback/restart.h"
#include "playback/simulate.h"
#include "playback/timer.h"
#include "render/offscreen.h"
#include "render/scene.h"
#include "viewer/heap.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

struct FrameFixture {
    OffscreenContext offscreen;
    std::unique_ptr<SceneModels> models = std::make_unique<SceneModels>();
    std::unique_ptr<SceneModels> firstModels; // null without BENCH_FIRST_DATA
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
        if (const char* first = std::getenv("BENCH_FIRST_DATA")) {
            f.firstModels = std::make_unique<SceneModels>();
            for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
                // The same file names in the other folder: sceneModelFiles start with "data/".
                const std::string path = std::string(first) + "/" + (sceneModelFiles[i] + 5);
                if (!f.firstModels->model[i].load(path.c_str())) {
                    std::fprintf(stderr, "bench_frame: cannot load %s\n", path.c_str());
                    return false;
                }
            }
        }
        setSceneProjection(WIDTH, HEIGHT);
        f.playback->clock.manual = true;
        f.playback->library.logFileName = "/dev/null";
        f.playback->library.resumeFileName = "/dev/null";
        setUpScene(*f.playback, *f.models);
        if (f.firstModels)
            for (Ms3dModel& model : f.firstModels->model) {
                model.reloadTextures();
                model.compileMeshes();
            }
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

// Triangles of a model's lit drawing and of its shadow drawing.
double litTriangles(const Model& model) {
    double sum = 0;
    for (int i = 0; i < model.meshCount; ++i)
        if (!model.meshes[i].shadowOnly) sum += model.meshes[i].triangleCount;
    return sum;
}
double shadowTriangles(const Model& model) {
    double outline = 0;
    for (int i = 0; i < model.meshCount; ++i)
        if (model.meshes[i].shadowOnly) outline += model.meshes[i].triangleCount;
    return outline > 0 ? outline : litTriangles(model);
}

// Triangles the frame sends, shadows included, counted from the same records the frame reads.
double trianglesPerFrame(const Playback& playback, SceneModels& models) {
    auto pieceTriangles = [&](int letter) -> double {
        static const char letters[] = "pnrbkqPNRBKQ"; // in the order of SceneModelIndex
        for (int i = 0; letters[i] != '\0'; ++i)
            if (letters[i] == letter)
                return litTriangles(models.model[i]) +
                       (playback.view.shadowMode != 0 ? shadowTriangles(models.model[i]) : 0);
        return 0;
    };
    const BoardState& board = playback.board;
    double sum = litTriangles(models.model[BOARD_MODEL]);
    if (playback.view.showTable == 1)
        sum += litTriangles(models.model[TABLE_MODEL]) + litTriangles(models.model[CLOCK_MODEL]) +
               2.0 * litTriangles(models.model[PLUNGER_MODEL]) +
               2.0 * litTriangles(models.model[SECOND_HAND_MODEL]) +
               2.0 * litTriangles(models.model[MINUTE_HAND_MODEL]);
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

void frame(benchmark::State& state, int plies, int shadowMode, int viewportWidth,
           bool firstSet = false) {
    FrameFixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no GL context");
    if (firstSet && !f.firstModels) return state.SkipWithError("BENCH_FIRST_DATA not set");
    SceneModels& models = firstSet ? *f.firstModels : *f.models;
    playTo(*f.playback, plies);
    f.playback->view.shadowMode = static_cast<int16>(shadowMode);
    if (viewportWidth != WIDTH) setSceneProjection(viewportWidth, viewportWidth * 3 / 4);
    // The first frame after a change of state compiles the driver's shaders for it.
    drawScene(*f.playback, models);
    glFinish();
    for (auto _ : state) {
        drawScene(*f.playback, models);
        glFinish();
    }
    state.counters["triangles"] = trianglesPerFrame(*f.playback, models);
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
void middlegameFrameFirstSet(benchmark::State& state) {
    frame(state, 30, 2, WIDTH, true);
}
void middlegameNoShadowsFirstSet(benchmark::State& state) {
    frame(state, 30, 0, WIDTH, true);
}
BENCHMARK(startFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameTinyViewport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameFrameFirstSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(middlegameNoShadowsFirstSet)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class Beside { NOTHING, FRAMES, LOCKED_FRAMES };

// Three seconds of the real timer (playbackTickLocked, as the viewer starts it) with the spin at
// speed 1 (100 degrees a second at 1000 ticks a second) while the main thread does `beside`.
void timerBeside(benchmark::State& state, Beside beside, int shadowMode) {
    FrameFixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no GL context");
    playTo(*f.playback, 30);
    Playback& p = *f.playback;
    p.view.shadowMode = static_cast<int16>(shadowMode);
    p.view.spinning = 1;
    p.view.spinSpeed = 1.0f;
    p.view.spinAngle = 0;
    drawScene(p, *f.models); // shaders for this state
    glFinish();

    std::atomic<long> ticks{0};
    long counted = 0;
    double seconds = 0, degrees = 0;
    long frames = 0;
    for (auto _ : state) {
        PeriodicTimer timer;
        startTimer(timer, [&] {
            playbackTickLocked(p);
            ticks.fetch_add(1, std::memory_order_relaxed);
        });
        const auto start = std::chrono::steady_clock::now();
        float angleAtStart;
        long ticksAtStart;
        {
            std::lock_guard<std::mutex> hold(p.lock);
            angleAtStart = p.view.spinAngle;
            ticksAtStart = ticks.load();
        }
        auto now = start;
        while (now - start < std::chrono::seconds(3)) {
            if (beside == Beside::NOTHING) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else if (beside == Beside::FRAMES) {
                drawScene(p, *f.models);
                glFinish();
                ++frames;
            } else {
                SceneFrame copy;
                takeSceneFrame(p, copy);
                std::lock_guard<std::mutex> hold(p.lock);
                drawSceneFrame(copy, *f.models);
                glFinish();
                ++frames;
            }
            now = std::chrono::steady_clock::now();
        }
        {
            std::lock_guard<std::mutex> hold(p.lock);
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            float turned = p.view.spinAngle - angleAtStart; // under 360 in 3 s at 1000 ticks/s
            if (turned < 0) turned += 360;
            degrees = turned;
            counted = ticks.load() - ticksAtStart;
        }
        stopTimer(timer);
    }
    state.counters["ticksPerSecond"] = static_cast<double>(counted) / seconds;
    state.counters["degreesPerSecond"] = degrees / seconds;
    state.counters["framesPerSecond"] = static_cast<double>(frames) / seconds;
    p.view.shadowMode = 2;
    p.view.spinning = 0;
    p.view.spinAngle = 0;
}
void timerAlone(benchmark::State& state) {
    timerBeside(state, Beside::NOTHING, 2);
}
void timerBesideFramesShadows(benchmark::State& state) {
    timerBeside(state, Beside::FRAMES, 2);
}
void timerBesideFramesNoShadows(benchmark::State& state) {
    timerBeside(state, Beside::FRAMES, 0);
}
void timerBesideLockedFramesShadows(benchmark::State& state) {
    timerBeside(state, Beside::LOCKED_FRAMES, 2);
}
void timerBesideLockedFramesNoShadows(benchmark::State& state) {
    timerBeside(state, Beside::LOCKED_FRAMES, 0);
}
BENCHMARK(timerAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(timerBesideFramesShadows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(timerBesideFramesNoShadows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(timerBesideLockedFramesShadows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timerBesideLockedFramesNoShadows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
