#include "render/filebytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>

bool readWholeFile(const char* path, FileBytes& bytes) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    bool read = false;
    struct stat info {};
    // A folder opens like a file here but has no length to read.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        std::unique_ptr<unsigned char[]> data(
            new (std::nothrow) unsigned char[size > 0 ? size : 1]);
        if (data != nullptr && std::fread(data.get(), 1, size, file) == size) {
            bytes.data = std::move(data);
            bytes.size = size;
            read = true;
        }
    }
    std::fclose(file);
    return read;
}
