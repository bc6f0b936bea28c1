#include "recording/timeline.h"

#include "playback/clock.h"
#include "playback/restart.h"

namespace {

// One millisecond of the clock: the planned restart if one falls on it, otherwise a timer step.
void stepMillisecond(Playback& p, const RecordingPlan& plan, RecordingCursor& cursor) {
    cursor.nowMs += 1;
    p.clock.manualMs = cursor.nowMs;
    std::lock_guard<std::mutex> hold(p.lock);
    if (cursor.restartsMade < plan.restartMs.size() &&
        plan.restartMs[cursor.restartsMade] == cursor.nowMs) {
        ++cursor.restartsMade;
        restartPlayback(p);
    } else {
        playbackTick(p.board, p.animation, p.view, p.clock, p.pace);
    }
}

} // namespace

std::int32_t frameTimeMs(std::int64_t frame, int fps) {
    return static_cast<std::int32_t>(frame * 1000 / fps);
}

std::int64_t framesFor(std::int32_t endMs, int fps) {
    return (static_cast<std::int64_t>(endMs) * fps + 999) / 1000;
}

void startRecording(Playback& p, int firstGame, double pace) {
    std::lock_guard<std::mutex> hold(p.lock);
    setPaceFactor(p.pace, pace, millisNow(p.clock));
    if (firstGame <= 1) return;
    // One load, wherever the game lies: the restart takes the game after the one loaded.
    p.record.gameNumber = firstGame - 1;
    restartPlayback(p);
}

bool openRecordingPlayback(Playback& p, const std::string& fileName) {
    p.clock.manual = true;
    p.clock.manualMs = 0;
    p.library.fileName = fileName;
    // A recording leaves the viewer's game log and resume file alone.
    p.library.logFileName = "/dev/null";
    p.library.resumeFileName = "/dev/null";
    if (!openLibrary(p.library, p.record, p.board)) return false;
    std::lock_guard<std::mutex> hold(p.lock);
    restartPlayback(p);
    return true;
}

bool planRecording(Playback& p, int games, std::int32_t limitMs, RecordingPlan& plan) {
    plan = RecordingPlan{};
    RecordingCursor cursor;
    for (int g = 0; g < games; ++g) {
        while (p.board.gameOver == 0) {
            if (cursor.nowMs >= limitMs) return false;
            stepMillisecond(p, plan, cursor);
        }
        const std::int64_t end = static_cast<std::int64_t>(cursor.nowMs) + FINAL_HOLD_MS;
        if (end > limitMs) return false;
        plan.endMs = static_cast<std::int32_t>(end);
        if (g + 1 == games) break;
        plan.restartMs.push_back(plan.endMs);
        while (cursor.nowMs < plan.endMs) stepMillisecond(p, plan, cursor);
    }
    return true;
}

void advanceRecording(Playback& p, const RecordingPlan& plan, RecordingCursor& cursor,
                      std::int32_t toMs) {
    for (;;) {
        while (frameTimeMs(cursor.clockFrames, cursor.fps) <= cursor.nowMs) {
            // The clock is drawn, and so advanced, only while the table is shown.
            if (p.view.showTable == 1) {
                std::lock_guard<std::mutex> hold(p.lock);
                updateClock(p.chessClock, p.board, p.clock, p.pace);
            }
            ++cursor.clockFrames;
        }
        if (cursor.nowMs >= toMs) return;
        stepMillisecond(p, plan, cursor);
    }
}
