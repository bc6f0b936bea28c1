#pragma once
// The average frame rate of a run, over the whole seconds between the first second boundary
// and the last one seen. Main thread only.

#include <cstdint>
#include <string>

struct FrameRate {
    std::int64_t startSecond = 0;        // wall-clock seconds when the loop began
    bool counting = false;               // true from the first frame after a second boundary
    std::int64_t lastSecond = 0;         // wall-clock seconds; startSecond until counting
    std::int64_t frames = 0;             // frames counted since counting began
    std::int64_t framesAtLastSecond = 0; // frames when lastSecond last advanced
};

// Whole seconds of the wall clock.
std::int64_t wallSeconds();

void startFrameRate(FrameRate& rate, std::int64_t nowSecond);
// One presented frame at `nowSecond`.
void countFrame(FrameRate& rate, std::int64_t nowSecond);
// Frames per second; 0 when fewer than two second boundaries were seen.
double averageFrameRate(const FrameRate& rate);

// "FPS: %f\r\n".
std::string frameRateLine(double framesPerSecond);
// Appends the line to the file; false (and nothing written) when it cannot be opened.
bool appendFrameRate(const char* path, double framesPerSecond);
