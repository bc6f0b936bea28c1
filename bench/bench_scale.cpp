// The start-up pass and Enter on one game file, for the scale table: wall time and the growth of
// the peak resident set of each, in one process.
//   bench_scale FILE
// Prints: bytes games pass_ms pass_peak_kib enter_first_ms enter_last_ms enter_peak_kib

#include "pgn/library.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_scale FILE\n");
        return 2;
    }
    struct stat info {};
    if (stat(argv[1], &info) != 0) return 1;
    auto library = std::make_unique<GameLibrary>();
    auto record = std::make_unique<GameRecord>();
    auto board = std::make_unique<BoardState>();
    library->fileName = argv[1];
    library->logFileName = "/dev/null";
    library->resumeFileName = "/dev/null";

    const long before = peakKib();
    auto start = std::chrono::steady_clock::now();
    openLibrary(*library, *record, *board);
    const double passMs = msSince(start);
    const long afterPass = peakKib();

    // Best of three for each end of the file.
    double firstMs = 1e30, lastMs = 1e30;
    for (int i = 0; i < 3; ++i) {
        start = std::chrono::steady_clock::now();
        loadGame(*library, *record, *board, 0);
        firstMs = std::min(firstMs, msSince(start));
        start = std::chrono::steady_clock::now();
        loadGame(*library, *record, *board, library->gameCount);
        lastMs = std::min(lastMs, msSince(start));
    }
    const long afterEnter = peakKib();
    std::printf("%lld %lld %.1f %ld %.3f %.3f %ld\n", static_cast<long long>(info.st_size),
                static_cast<long long>(library->gameCount) + 1, passMs, afterPass - before, firstMs,
                lastMs, afterEnter - afterPass);
    closeLibrary(*library, *board);
    return 0;
}
