/*
 * Gives the fuzz targets a reusable in-memory file with a path, and an abort for broken
 * expectations.
 */
#include "fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

bool writeMemoryFile(MemoryFile& file, const std::uint8_t* data, std::size_t size) {
    if (file.fd < 0) {
        file.fd = memfd_create("fuzz-input", 0);
        if (file.fd < 0) return false;
        std::snprintf(file.path, sizeof file.path, "/proc/self/fd/%d", file.fd);
    }
    // Without this cut, a shorter input would keep the tail of a longer earlier one.
    if (ftruncate(file.fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < size) {
        // pwrite may store fewer bytes than asked, so the loop continues from `done`.
        ssize_t n = pwrite(file.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void fuzzFail(const char* what) {
    std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
    std::abort();
}
