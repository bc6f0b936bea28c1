#pragma once
// The start-up pass's progress bar: a frame of its own, drawn while a long pass reads the file.

#include "playback/millis.h"

#include <cstdint>

// One per pass; main thread only.
struct ProgressBar {
    bool started = false;     // false until the first report
    std::int32_t startMs = 0; // playback-clock ms of the first report
    bool shown = false;       // true once the bar has been drawn; it stays up to the end
};

// Passes expected to end within this time draw nothing: a bar would only flicker.
inline constexpr std::int32_t PROGRESS_WORTH_MS = 333;
// How long a pass runs before its speed is judged.
inline constexpr std::int32_t PROGRESS_JUDGE_MS = 100;

// One report of the pass (`fraction` of the bytes read). True when the bar is to be drawn now:
// once the pass has run PROGRESS_JUDGE_MS and, at the speed so far, would take longer than
// PROGRESS_WORTH_MS in all; then at every later report.
bool progressDue(ProgressBar& bar, const MilliClock& clock, double fraction);

// Clears the frame and draws the bar in a `width` x `height` viewport: a dark track across the
// middle and its left `fraction` filled. Plain quads; the GL state is restored.
void drawProgressBar(int width, int height, double fraction);
