// Start-up to the first frame on the shipped files: the models, the GL context, the scan, the
// scene set-up with its textures, and one frame finished. Prints milliseconds.
// Run from the runnable folder.

#include "playback/playback.h"
#include "render/offscreen.h"
#include "render/scene.h"
#include "viewer/heap.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

int main() {
    keepFreedMemoryForReuse(); // as the viewer does first
    const auto start = std::chrono::steady_clock::now();
    auto models = std::make_unique<SceneModels>();
    for (int i = 0; i < SCENE_MODEL_COUNT; ++i)
        if (!models->model[i].load(sceneModelFiles[i])) {
            std::fprintf(stderr, "bench_startup: cannot load %s\n", sceneModelFiles[i]);
            return 1;
        }
    const auto modelsDone = std::chrono::steady_clock::now();
    OffscreenContext offscreen;
    std::string error;
    if (!openOffscreenContext(offscreen, 1024, 768, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    const auto contextDone = std::chrono::steady_clock::now();
    setSceneProjection(1024, 768);
    auto playback = std::make_unique<Playback>();
    playback->library.logFileName = "/dev/null";
    playback->library.resumeFileName = "/dev/null";
    setUpScene(*playback, *models);
    const auto sceneDone = std::chrono::steady_clock::now();
    drawScene(*playback, *models);
    glFinish();
    const auto frameDone = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::printf("total %.1f models %.1f context %.1f scene %.1f frame %.1f\n", ms(start, frameDone),
                ms(start, modelsDone), ms(modelsDone, contextDone), ms(contextDone, sceneDone),
                ms(sceneDone, frameDone));
    closeOffscreenContext(offscreen);
    return 0;
}
