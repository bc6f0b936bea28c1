// snapshot: one frame of the viewer's scene, drawn without a display and written as a PNG.
// Plays a game of the game file through the playback code to a given half-move, optionally with
// the next piece part of the way along its path, then draws the frame as the viewer would.

#include "playback/animation.h"
#include "playback/clock.h"
#include "playback/restart.h"
#include "recording/timeline.h"
#include "render/caption.h"
#include "render/offscreen.h"
#include "render/scene.h"
#include "tools/options.h"

#include <GL/gl.h>
#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace {

const char* const USAGE =
    "usage: snapshot [--pgn FILE] [--game N] [--ply P] [--size WxH] [--shadow 0|1|2]\n"
    "                [--table 0|1] [--tilt DEG] [--distance D] [--height H] [--spin DEG]\n"
    "                [--flight F | --time MS] [--pace X] [--caption 0|1] OUT.png\n"
    "Draws one frame of the scene: game N (1; past the last game counted on from the first,\n"
    "as Enter does) of FILE (Korvana.pgn) after P half-moves (0; past the end: the final\n"
    "position), the next piece F (0..1) of the way along its path, from the viewer's start\n"
    "view unless given, at 1024x768. --time: instead, the frame MS ms after the game's start,\n"
    "as `record` draws it. --pace X: the game played X times as fast (0.125..8), as the\n"
    "viewer's pace keys and `record --pace` play it. --caption 1: with the game's caption\n"
    "(key I). Runs in the folder that holds data/.\n";

constexpr int FRAME_MS = 16; // the clock faces are updated this often, as by the viewer's frames

struct Options {
    std::string pgn = "Korvana.pgn";
    long game = 1;
    long ply = 0;
    long width = 1024, height = 768;
    ViewOptions view;
    double spin = 0;
    double flight = -1; // below 0: not asked for
    long time = -1;     // ms since the game's start; below 0: not asked for
    double pace = 1;    // game ms per ms of the clock, SLOWEST_PACE..FASTEST_PACE
    long caption = 0;
    std::string out;
};

bool parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--pgn") {
            ok = value != nullptr && *value != '\0';
            if (ok) o.pgn = value;
        } else if (arg == "--game") {
            ok = parseLong(value, 1, INT32_MAX, o.game);
        } else if (arg == "--ply") {
            ok = parseLong(value, 0, 1000000, o.ply);
        } else if (arg == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (arg == "--shadow") {
            ok = parseLong(value, 0, 2, o.view.shadow);
        } else if (arg == "--table") {
            ok = parseLong(value, 0, 1, o.view.table);
        } else if (arg == "--tilt") {
            ok = parseLong(value, 0, 90, o.view.tilt);
        } else if (arg == "--distance") {
            ok = parseLong(value, 1, 500, o.view.distance);
        } else if (arg == "--height") {
            ok = parseLong(value, 0, 100, o.view.lift);
        } else if (arg == "--spin") {
            ok = parseDouble(value, -360, 360, o.spin);
        } else if (arg == "--flight") {
            ok = parseDouble(value, 0, 1, o.flight);
        } else if (arg == "--time") {
            ok = parseLong(value, 0, 36000000, o.time);
        } else if (arg == "--pace") {
            ok = parseDouble(value, SLOWEST_PACE, FASTEST_PACE, o.pace);
        } else if (arg == "--caption") {
            ok = parseLong(value, 0, 1, o.caption);
        } else if (!arg.empty() && arg[0] != '-' && o.out.empty() && i == argc - 1) {
            o.out = arg;
            continue;
        } else {
            ok = false;
        }
        if (!ok) return false;
        ++i; // the option's value
    }
    // A time says where the game stands on its own.
    if (o.time >= 0 && (o.ply != 0 || o.flight >= 0)) return false;
    return !o.out.empty();
}

// One millisecond of the timer, as the viewer's timer thread runs it; true when the piece in
// flight landed (or the game ended) during it.
bool tick(Playback& p) {
    const std::int32_t settleBefore = p.animation.settleMs;
    const int16 overBefore = p.board.gameOver;
    p.clock.manualMs = p.clock.manualMs + 1;
    playbackTick(p.board, p.animation, p.view, p.clock, p.pace);
    if (p.clock.manualMs % FRAME_MS == 0) updateClock(p.chessClock, p.board, p.clock, p.pace);
    return (settleBefore <= 0 && p.animation.settleMs > 0) ||
           (overBefore == 0 && p.board.gameOver != 0);
}

// Plays until `plies` half-moves have landed or the game is over.
void playTo(Playback& p, long plies) {
    long landed = 0;
    // A move takes at most a few seconds of game time; the limit only guards against a stuck
    // playback.
    const long limit = static_cast<long>(20000 * (plies + 1) / p.pace.factor);
    for (long ms = 0; landed < plies && p.board.gameOver == 0 && ms < limit; ++ms) {
        if (tick(p)) ++landed;
    }
}

double pathFraction(const PieceAnimation& a) {
    const double total = std::hypot(a.targetX - a.startX, a.targetZ - a.startZ);
    if (total <= 0) return 1;
    return std::hypot(a.x - a.startX, a.z - a.startZ) / total;
}

// Carries the next piece until it has covered `fraction` of its path, stopping short of the
// landing: the step that would land it is undone.
void flyTo(Playback& p, double fraction) {
    const int limit = static_cast<int>(60000 / p.pace.factor);
    for (int ms = 0; p.board.gameOver == 0 && ms < limit; ++ms) {
        if (p.animation.settleMs <= 0 && pathFraction(p.animation) >= fraction) return;
        const BoardState board = p.board;
        const PieceAnimation animation = p.animation;
        const ChessClock chessClock = p.chessClock;
        const std::int32_t now = p.clock.manualMs;
        if (tick(p)) {
            p.board = board;
            p.animation = animation;
            p.chessClock = chessClock;
            p.clock.manualMs = now;
            return;
        }
    }
}

bool writePng(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false; // survives libpng's error jump
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * width * 3);
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

int runSnapshot(int argc, char** argv) {
    Options o;
    if (!parseArguments(argc, argv, o)) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    auto models = std::make_unique<SceneModels>();
    for (int i = 0; i < SCENE_MODEL_COUNT; ++i) {
        if (!models->model[i].load(sceneModelFiles[i])) {
            std::fprintf(stderr, "snapshot: cannot load %s\n", sceneModelFiles[i]);
            return 1;
        }
    }
    OffscreenContext offscreen;
    std::string error;
    if (!openOffscreenContext(offscreen, static_cast<int>(o.width), static_cast<int>(o.height),
                              error)) {
        std::fprintf(stderr, "snapshot: %s\n", error.c_str());
        return 1;
    }
    setSceneProjection(static_cast<int>(o.width), static_cast<int>(o.height));

    auto playback = std::make_unique<Playback>();
    Playback& p = *playback;
    p.clock.manual = true;
    p.library.fileName = o.pgn;
    // A picture leaves the viewer's game log and resume file alone.
    p.library.logFileName = "/dev/null";
    p.library.resumeFileName = "/dev/null";
    setUpScene(p, *models);
    if (!p.library.readable) {
        std::fprintf(stderr, "snapshot: cannot read %s\n", o.pgn.c_str());
        closeOffscreenContext(offscreen);
        return 1;
    }
    {
        std::lock_guard<std::mutex> hold(p.lock);
        setPaceFactor(p.pace, o.pace, millisNow(p.clock));
        // Straight to the game that many Enter presses would reach, counting on from the first
        // past the last: one load, wherever the game lies in the file.
        const long long games = static_cast<long long>(p.library.gameCount) + 1;
        const long long wanted = (o.game - 1) % games; // 0-based
        if (wanted != 0) {
            p.record.gameNumber = static_cast<int32>(wanted); // the restart takes the next one
            restartPlayback(p);
        }
        playTo(p, o.ply);
        if (o.flight >= 0) flyTo(p, o.flight);
    }
    if (o.time >= 0) {
        // The recording's own steps: its one-game plan never restarts.
        p.view.showTable = static_cast<int16>(o.view.table);
        RecordingCursor cursor;
        advanceRecording(p, RecordingPlan{}, cursor, static_cast<std::int32_t>(o.time));
    }
    {
        std::lock_guard<std::mutex> hold(p.lock);

        ViewState& view = p.view;
        applyViewOptions(o.view, view);
        view.spinning = 0;
        view.spinAngle = static_cast<float>(o.spin < 0 ? o.spin + 360 : o.spin);
    }
    drawScene(p, *models); // takes the lock to copy what it draws
    if (o.caption == 1) {
        TextLayer text;
        const bool drawn =
            openCaptionFonts(text, error) &&
            drawCaption(text, captionLines(p.record, p.board, p.pace), static_cast<int>(o.width),
                        static_cast<int>(o.height), error);
        closeTextLayer(text);
        if (!drawn) {
            std::fprintf(stderr, "snapshot: no caption: %s\n", error.c_str());
            closeOffscreenContext(offscreen);
            return 1;
        }
    }
    glFinish();
    const std::vector<unsigned char> rgb = readFrame(offscreen);
    closeOffscreenContext(offscreen);
    if (!writePng(o.out.c_str(), static_cast<int>(o.width), static_cast<int>(o.height), rgb)) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A model, a texture or a game file may ask for more memory than there is: a message and an
    // exit code, never an abort.
    try {
        return runSnapshot(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("snapshot: not enough memory to load the scene\n", stderr);
        return 1;
    }
}
