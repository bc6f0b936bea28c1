/*
 * Counts frames against a clock of whole seconds, averages them over the seconds that ran to their
 * end, and appends the result to a file; startFrameRate goes first, since its start second anchors
 * the count.
 */
#include "viewer/framerate.h"

#include <chrono>
#include <cstdio>

std::int64_t wallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void startFrameRate(FrameRate& rate, std::int64_t nowSecond) {
    rate = FrameRate{};
    rate.startSecond = nowSecond;
    rate.lastSecond = nowSecond;
}

void countFrame(FrameRate& rate, std::int64_t nowSecond) {
    if (!rate.counting) {
        // The first second is partial: counting begins at its end, with a frame left out.
        if (nowSecond > rate.startSecond) rate.counting = true;
        return;
    }
    // The total is saved before this frame is added, so it leaves out the second just begun.
    if (nowSecond > rate.lastSecond) {
        rate.lastSecond = nowSecond;
        rate.framesAtLastSecond = rate.frames;
    }
    ++rate.frames;
}

double averageFrameRate(const FrameRate& rate) {
    // The 1 is the partial first second: from 100 to 103, only 101 and 102 count, so 103 - 100 - 1
    // = 2.
    std::int64_t seconds = rate.lastSecond - rate.startSecond - 1;
    if (seconds <= 0) return 0.0;
    return static_cast<double>(rate.framesAtLastSecond) / static_cast<double>(seconds);
}

std::string frameRateLine(double framesPerSecond) {
    char line[400]; // room for any double in %f
    int length = std::snprintf(line, sizeof line, "FPS: %f\r\n", framesPerSecond);
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) >= sizeof line) length = sizeof line - 1;
    return std::string(line, static_cast<std::size_t>(length));
}

bool appendFrameRate(const char* path, double framesPerSecond) {
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return false;
    std::string line = frameRateLine(framesPerSecond);
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose stands first so that it runs even after a short write; buffered bytes may fail only
    // here.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
