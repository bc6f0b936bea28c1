/*
 * Redraws one line on stderr as frames are counted. startProgress sets the clock, showProgress
 * adds frames and redraws at intervals, and endProgress draws once more and ends the line.
 * formatProgress works from its arguments alone, without clock or terminal.
 */
#include "tools/progress.h"

#include <cstdio>
#include <string>

namespace {

constexpr int BAR_WIDTH = 30;

void print(const Progress& p) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
    char line[160];
    formatProgress(line, sizeof line, p.done, p.total, seconds, BAR_WIDTH);
    // The escape clears to the end of the line, so a shorter text leaves no remains of a longer
    // one.
    std::fprintf(stderr, "\r%s\033[K", line);
    std::fflush(stderr);
}

} // namespace

Progress startProgress(std::int64_t total, bool shown) {
    Progress p;
    p.total = total;
    p.shown = shown;
    p.start = p.printed = std::chrono::steady_clock::now();
    return p;
}

void showProgress(Progress& p, std::int64_t frames) {
    p.done += frames;
    if (!p.shown) return;
    const auto now = std::chrono::steady_clock::now();
    // Reaching the total skips the wait, so the full bar shows at once.
    if (now - p.printed < std::chrono::milliseconds(100) && p.done < p.total) return;
    p.printed = now;
    print(p);
}

void endProgress(Progress& p) {
    if (!p.shown) return;
    print(p);
    std::fputc('\n', stderr);
}

void formatProgress(char* line, std::size_t size, std::int64_t done, std::int64_t total,
                    double seconds, int width) {
    std::string bar(static_cast<std::size_t>(width), ' ');
    // 120 of 900 at width 30 fills 4 cells; a total of 0 gives a full bar instead of a division by
    // zero.
    const int filled = total > 0 ? static_cast<int>(done * width / total) : width;
    for (int i = 0; i < filled && i < width; ++i) bar[i] = '=';
    if (filled < width) bar[filled] = '>';
    const double rate = seconds > 0 ? done / seconds : 0;
    if (rate > 0 && done < total) {
        // Rounded to whole seconds: 780 frames at 45 fps is 17.3, shown as 0:17.
        const long left = static_cast<long>((total - done) / rate + 0.5);
        std::snprintf(line, size, "[%s] %lld/%lld frames  %.1f fps  %ld:%02ld left", bar.c_str(),
                      static_cast<long long>(done), static_cast<long long>(total), rate, left / 60,
                      left % 60);
    } else {
        const long took = static_cast<long>(seconds + 0.5);
        std::snprintf(line, size, "[%s] %lld/%lld frames  %.1f fps  %ld:%02ld", bar.c_str(),
                      static_cast<long long>(done), static_cast<long long>(total), rate, took / 60,
                      took % 60);
    }
}
