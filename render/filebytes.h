#pragma once
// The whole of a file in one read.

#include <cstddef>
#include <memory>

struct FileBytes {
    std::unique_ptr<unsigned char[]> data; // the file's bytes; null until read
    std::size_t size = 0;                  // bytes in `data`
};

// Reads the regular file at `path` whole, as long as it was when opened (never blocking on a
// FIFO or reading a device); false when it cannot be opened, is not a regular file, or cannot be
// read or held in memory, and once a stop is requested.
bool readWholeFile(const char* path, FileBytes& bytes);
