// record: a game of the game file as a video (MP4, WebM or GIF), drawn without a display on the
// viewer's timeline: the same playback steps and scene drawing as the viewer, on a simulated
// clock, so two runs give the same frames. Frames are drawn by several workers at once, each
// a process with its own GL context and its own copy of the playback, and encoded in order.

#include "recording/timeline.h"
#include "render/offscreen.h"
#include "render/scene.h"
#include "tools/options.h"
#include "tools/progress.h"
#include "tools/workerprocess.h"
#include "video/encoder.h"
#include "video/pipeline.h"
#include "viewer/heap.h"

#include <GL/gl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const USAGE =
    "usage: record [--pgn FILE] [--game N | --games A-B] [--size WxH] [--fps 30|60]\n"
    "              [--shadow 0|1|2] [--table 0|1] [--tilt DEG] [--distance D] [--height H]\n"
    "              [--spin DEG_PER_S] [--pace X] [--jobs J] OUT.mp4|OUT.webm|OUT.gif\n"
    "Writes game N (1) of FILE (Korvana.pgn), or games A to B one after another, as a video:\n"
    "H.264 in MP4, VP9 in WebM, or an animated GIF, at 1280x720 and 30 frames a second, from\n"
    "the viewer's start view unless given. --spin turns the view at a steady rate, --pace\n"
    "plays the game faster or slower as the viewer's pace keys do (0.125..8: the moves, their\n"
    "pauses and the clock faces; the final position stays 3 s), --jobs draws that many frames\n"
    "at once (default: the cores). Runs in the folder that holds data/.\n";

constexpr std::int32_t LONGEST_MS = 10 * 3600 * 1000; // a longer recording is refused
constexpr int GIF_SAMPLE_FRAMES = 12;                 // frames the GIF's palette is made from

struct Options {
    std::string pgn = "Korvana.pgn";
    long firstGame = 1, lastGame = 1;
    bool gameGiven = false;
    long width = 1280, height = 720;
    long fps = 30;
    ViewOptions view;
    double spin = 0; // degrees per second
    double pace = 1; // game ms per ms of the clock, SLOWEST_PACE..FASTEST_PACE
    long jobs = 0;   // 0: the cores
    std::string out;
};

bool parseRange(const char* text, long& first, long& last) {
    if (text == nullptr) return false;
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr) return false;
    const std::string a(text, dash);
    return parseLong(a.c_str(), 1, INT32_MAX, first) && parseLong(dash + 1, 1, INT32_MAX, last) &&
           first <= last;
}

// Sets `error` to what is wrong with the command line.
bool parseArguments(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        const char* wanted = "";
        if (arg == "--pgn") {
            ok = value != nullptr && *value != '\0';
            wanted = "a file name";
            if (ok) o.pgn = value;
        } else if (arg == "--game" || arg == "--games") {
            if (o.gameGiven) {
                error = "give one of --game and --games, once";
                return false;
            }
            o.gameGiven = true;
            if (arg == "--game") {
                wanted = "a game number from 1";
                ok = parseLong(value, 1, INT32_MAX, o.firstGame);
                o.lastGame = o.firstGame;
            } else {
                wanted = "A-B, game numbers from 1 with A <= B";
                ok = parseRange(value, o.firstGame, o.lastGame);
            }
        } else if (arg == "--size") {
            wanted = "WxH, each 16..8192";
            ok = parseSize(value, o.width, o.height);
        } else if (arg == "--fps") {
            wanted = "30 or 60";
            ok = parseLong(value, 30, 60, o.fps) && (o.fps == 30 || o.fps == 60);
        } else if (arg == "--shadow") {
            wanted = "0, 1 or 2";
            ok = parseLong(value, 0, 2, o.view.shadow);
        } else if (arg == "--table") {
            wanted = "0 or 1";
            ok = parseLong(value, 0, 1, o.view.table);
        } else if (arg == "--tilt") {
            wanted = "degrees, 0..90";
            ok = parseLong(value, 0, 90, o.view.tilt);
        } else if (arg == "--distance") {
            wanted = "1..500";
            ok = parseLong(value, 1, 500, o.view.distance);
        } else if (arg == "--height") {
            wanted = "0..100";
            ok = parseLong(value, 0, 100, o.view.lift);
        } else if (arg == "--spin") {
            // The viewer's spin speed of 10 turns the view one degree per millisecond.
            wanted = "degrees per second, -1000..1000";
            ok = parseDouble(value, -1000, 1000, o.spin);
        } else if (arg == "--pace") {
            wanted = "a factor, 0.125..8";
            ok = parseDouble(value, SLOWEST_PACE, FASTEST_PACE, o.pace);
        } else if (arg == "--jobs") {
            wanted = "1..64";
            ok = parseLong(value, 1, 64, o.jobs);
        } else if (!arg.empty() && arg[0] != '-' && o.out.empty() && i == argc - 1) {
            o.out = arg;
            continue;
        } else {
            error = arg[0] == '-' ? "unknown option " + arg : "unexpected " + arg;
            return false;
        }
        if (!ok) {
            error =
                "bad value for " + arg +
                (value != nullptr ? std::string(" (") + value + ")" : std::string(" (missing)")) +
                ": " + wanted;
            return false;
        }
        ++i; // the option's value
    }
    if (o.out.empty()) {
        error = "no output file";
        return false;
    }
    if (videoFormatFor(o.out) == nullptr) {
        error = o.out + ": the name must end in .mp4, .webm or .gif";
        return false;
    }
    // GIF delays are hundredths of a second, and players slow down delays under two of them.
    if (videoFormatFor(o.out)->palette && o.fps != 30) {
        error = "a GIF plays at most 50 frames a second: use --fps 30";
        return false;
    }
    return true;
}

// Set from the signal handler, read by the frame hand-off.
std::atomic<bool> interrupted{false};

void onSignal(int) {
    interrupted = true;
}

// One drawing worker's state, in the worker's own process.
struct FrameWorker {
    OffscreenContext offscreen;
    std::unique_ptr<SceneModels> models;
    std::unique_ptr<Playback> playback;
    RecordingCursor cursor;
};

bool loadModels(SceneModels& models, std::string& error) {
    for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
        if (!models.model[i].load(sceneModelFiles[i])) {
            error = std::string("cannot load ") + sceneModelFiles[i];
            return false;
        }
    }
    return true;
}

// With the worker's context current: its models, its scene and its playback at the first game.
bool beginWorker(FrameWorker& w, const Options& o, std::string& error) {
    if (!makeOffscreenContextCurrent(w.offscreen, error)) return false;
    w.models = std::make_unique<SceneModels>();
    if (!loadModels(*w.models, error)) return false;
    setSceneProjection(static_cast<int>(o.width), static_cast<int>(o.height));
    w.playback = std::make_unique<Playback>();
    Playback& p = *w.playback;
    p.clock.manual = true;
    p.library.fileName = o.pgn;
    p.library.logFileName = "/dev/null";
    p.library.resumeFileName = "/dev/null";
    setUpScene(p, *w.models);
    if (!p.library.readable) {
        error = "cannot read " + o.pgn;
        return false;
    }
    startRecording(p, static_cast<int>(o.firstGame), o.pace);
    std::lock_guard<std::mutex> hold(p.lock);
    ViewState& view = p.view;
    applyViewOptions(o.view, view);
    // spinView turns by spinSpeed / 10 degrees per 1 ms step.
    view.spinning = o.spin != 0 ? 1 : 0;
    view.spinSpeed = static_cast<float>(o.spin / 100.0);
    w.cursor = RecordingCursor{};
    w.cursor.fps = static_cast<int>(o.fps);
    return true;
}

bool drawFrame(FrameWorker& w, const RecordingPlan& plan, std::int32_t ms, FrameBytes& bytes) {
    Playback& p = *w.playback;
    advanceRecording(p, plan, w.cursor, ms);
    drawScene(p, *w.models); // takes the lock to copy what it draws
    bytes = readFrame(w.offscreen);
    return true;
}

// The steps of a drawing process: its context and scene, then the frames asked for, which come
// in rising order.
WorkerSteps drawingSteps(FrameWorker& w, const Options& o, const RecordingPlan& plan,
                         const char* rasterThreads) {
    WorkerSteps steps;
    steps.begin = [&w, &o, rasterThreads](std::string& error) {
        setenv("LP_NUM_THREADS", rasterThreads, 0);
        return openOffscreenContext(w.offscreen, static_cast<int>(o.width),
                                    static_cast<int>(o.height), error) &&
               beginWorker(w, o, error);
    };
    steps.make = [&w, &o, &plan](std::int64_t frame, FrameBytes& bytes, std::string&) {
        return drawFrame(w, plan, frameTimeMs(frame, static_cast<int>(o.fps)), bytes);
    };
    return steps;
}

// The GIF's palette from frames spread over the whole recording, drawn by a process of its own.
bool gifPalette(const Options& o, std::int64_t frames, const WorkerSteps& steps, Palette& palette,
                std::string& error) {
    WorkerProcess sampler;
    if (!startWorkerProcess(sampler, steps, error)) return false;
    bool ok = awaitWorkerReady(sampler, error);
    std::vector<FrameBytes> samples;
    for (int s = 0; ok && s < GIF_SAMPLE_FRAMES; ++s) {
        samples.emplace_back();
        ok = askWorkerFrame(sampler, frames * s / GIF_SAMPLE_FRAMES, samples.back(), error);
    }
    stopWorkerProcess(sampler);
    if (!ok) return false;
    std::vector<const unsigned char*> pointers;
    for (const FrameBytes& s : samples) pointers.push_back(s.data());
    palette = buildPalette(pointers, static_cast<int>(o.width), static_cast<int>(o.height), 256);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "record: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Options o;
    std::string error;
    if (!parseArguments(argc, argv, o, error)) {
        std::fprintf(stderr, "record: %s\n%s", error.c_str(), USAGE);
        return 2;
    }
    keepFreedMemoryForReuse();
    const VideoFormat& format = *videoFormatFor(o.out);

    // The plan, from a playback of its own, before anything is drawn.
    auto planned = std::make_unique<Playback>();
    if (!openRecordingPlayback(*planned, o.pgn)) return fail("cannot read " + o.pgn);
    const long games = planned->library.gameCount + 1;
    if (o.lastGame > games) {
        return fail(o.pgn + " has " + std::to_string(games) + (games == 1 ? " game" : " games") +
                    ", no game " + std::to_string(o.lastGame));
    }
    // At the workers' pace, so that the video lasts as long as they play.
    startRecording(*planned, static_cast<int>(o.firstGame), o.pace);
    RecordingPlan plan;
    if (!planRecording(*planned, static_cast<int>(o.lastGame - o.firstGame + 1), LONGEST_MS,
                       plan)) {
        return fail("the recording would last more than 10 hours");
    }
    closeLibrary(planned->library, planned->board);
    planned.reset();
    const int fps = static_cast<int>(o.fps);
    const std::int64_t frames = framesFor(plan.endMs, fps);
    {
        SceneModels check;
        if (!loadModels(check, error)) return fail(error);
    }

    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int jobs = o.jobs > 0 ? static_cast<int>(o.jobs) : cores;
    jobs = static_cast<int>(std::min<std::int64_t>(jobs, std::max<std::int64_t>(1, frames)));

    // Each process's llvmpipe draws with threads of its own: the cores shared out, and at least
    // two, so that the drawing goes on while the process's own thread works on the vertices.
    const std::string rasterThreads = std::to_string(std::max(2, (cores + jobs - 1) / jobs));
    FrameWorker drawing; // each process's own copy
    const WorkerSteps steps = drawingSteps(drawing, o, plan, rasterThreads.c_str());
    // A failed write to a process that has ended is reported by the write, not by a signal.
    signal(SIGPIPE, SIG_IGN);

    Palette palette;
    if (format.palette && !gifPalette(o, frames, steps, palette, error)) return fail(error);

    // All processes start before any thread does.
    std::vector<WorkerProcess> workers(static_cast<std::size_t>(jobs));
    auto stopAll = [&] {
        for (WorkerProcess& w : workers) stopWorkerProcess(w);
    };
    for (WorkerProcess& w : workers) {
        if (!startWorkerProcess(w, steps, error)) {
            stopAll();
            return fail(error);
        }
    }

    VideoEncoder video;
    if (!openVideo(video, format, o.out, static_cast<int>(o.width), static_cast<int>(o.height), fps,
                   palette, error)) {
        stopAll();
        return fail(error);
    }

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file grown past its limit fails its writes (and is reported) instead of ending us.
    signal(SIGXFSZ, SIG_IGN);

    Progress progress = startProgress(frames, isatty(STDERR_FILENO) == 1);
    FrameWork work;
    work.frameCount = frames;
    work.workers = jobs;
    work.begin = [&](int w, std::string& e) { return awaitWorkerReady(workers[w], e); };
    work.make = [&](int w, std::int64_t frame, FrameBytes& bytes, std::string& e) {
        return askWorkerFrame(workers[w], frame, bytes, e);
    };
    work.deliver = [&](std::int64_t, const FrameBytes& bytes, std::string& e) {
        if (!writeVideoFrame(video, bytes.data(), e)) return false;
        showProgress(progress, 1);
        return true;
    };
    work.cancel = &interrupted;
    bool ok = runFrameWork(work, error);
    stopAll();
    endProgress(progress);
    if (ok) {
        ok = finishVideo(video, error);
    } else {
        abandonVideo(video);
    }
    if (interrupted) {
        fail("interrupted; " + o.out + " not written");
        return 130;
    }
    if (!ok) return fail(error);
    return 0;
}
