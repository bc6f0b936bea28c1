#pragma once
// Helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>

// A file the readers open by name whose bytes live in memory, so each input costs no disk I/O.
struct MemoryFile {
    int fd = -1;        // memfd, created on first use, kept for the process
    char path[64] = {}; // "/proc/self/fd/N": what the readers are given to fopen
};

// Replaces the file's content with the input; false when no memory file could be made.
bool writeMemoryFile(MemoryFile& file, const std::uint8_t* data, std::size_t size);

// Stops the run with a message naming the broken expectation; libFuzzer keeps the input.
[[noreturn]] void fuzzFail(const char* what);

#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) fuzzFail(#condition);                                                    \
    } while (0)
