#pragma once
// A progress bar on the terminal: frames done, frames per second, time left. Wall-clock time is
// read here only for the display; it never reaches the frames.

#include <chrono>
#include <cstdint>

// Used by one thread.
struct Progress {
    std::int64_t total = 0;                        // frames to make
    std::int64_t done = 0;                         // frames made so far
    bool shown = false;                            // false: nothing is printed
    std::chrono::steady_clock::time_point start;   // when the work began
    std::chrono::steady_clock::time_point printed; // last line printed; at most ten a second
};

Progress startProgress(std::int64_t total, bool shown);
// Counts `frames` more and redraws the bar when it is due.
void showProgress(Progress& progress, std::int64_t frames);
// The last state of the bar and a new line.
void endProgress(Progress& progress);
// "[=====>    ] 120/900 frames  45.0 fps  0:17 left", `width` characters of bar.
void formatProgress(char* line, std::size_t size, std::int64_t done, std::int64_t total,
                    double seconds, int width);
