#pragma once
// The timeline of a recording on the simulated clock: games one after another, each from its
// restart (the 1200 ms pause) through its moves and their pauses to its result, then a few
// seconds on the final position. Every copy of the playback that follows the same plan from the
// same start shows the same thing at the same millisecond, whoever steps it.

#include "playback/playback.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t FINAL_HOLD_MS = 3000; // the final position stays this long

struct RecordingPlan {
    std::vector<std::int32_t> restartMs; // simulated ms at which each game after the first starts
    std::int32_t endMs = 0;              // ms of the whole recording: the last game's end + hold
};

// Where one copy of the playback stands on the recording's clock; used by the thread that owns
// that copy only.
struct RecordingCursor {
    std::int32_t nowMs = 0;       // ms since the first game's restart; 0 at the start
    std::size_t restartsMade = 0; // entries of RecordingPlan::restartMs passed
    std::int64_t clockFrames = 0; // frames whose clock-face update has been made; 0 at the start
    int fps = 30;                 // frames per second of the clock-face updates; 30
};

// The simulated time of video frame `frame` (from 0): whole ms, rounded down.
std::int32_t frameTimeMs(std::int64_t frame, int fps);
// Frames that cover `endMs`: the video lasts at least the plan and less than a frame longer.
std::int64_t framesFor(std::int32_t endMs, int fps);

// Takes the playback, set up with the first game of its file on the manual clock at 0 (by
// setUpScene, or by openRecordingPlayback), on to game `firstGame` (1-based) at clock 0, played
// at `pace` (playback/pace.h) as the viewer's pace keys set it.
void startRecording(Playback& playback, int firstGame, double pace);
// The set-up of startRecording without a GL context: opens `fileName` and restarts with its first
// game at clock 0. False when the file cannot be read.
bool openRecordingPlayback(Playback& playback, const std::string& fileName);

// Plays `games` games from the started playback (which it uses up) and plans the recording.
// False when it would last longer than `limitMs`.
bool planRecording(Playback& playback, int games, std::int32_t limitMs, RecordingPlan& plan);

// Moves the playback on to `toMs` (never back) in 1 ms timer steps, as the viewer's timer does,
// starting the next game at the planned times. The moves, their pauses and the clock faces run on
// the playback's game time, as in the viewer. The clock faces are updated at every frame time
// reached, as the viewer's frames update them, whether or not the frame is drawn, so every copy's
// faces agree. The caller must not hold the playback lock.
void advanceRecording(Playback& playback, const RecordingPlan& plan, RecordingCursor& cursor,
                      std::int32_t toMs);
