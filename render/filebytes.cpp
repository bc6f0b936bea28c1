#include "render/filebytes.h"

#include "common/openfile.h"

#include <cstdint>
#include <new>

bool readWholeFile(const char* path, FileBytes& bytes) {
    OpenedFile file;
    if (openRegularFile(path, file) != OpenResult::OPENED) return false;
    bool read = false;
    if (file.size <= SIZE_MAX - 1) {
        const std::size_t size = static_cast<std::size_t>(file.size);
        std::unique_ptr<unsigned char[]> data(
            new (std::nothrow) unsigned char[size > 0 ? size : 1]);
        // A file cut short while read is as unreadable as a file that fails to read.
        if (data != nullptr && readFully(file.fd, data.get(), size) == size) {
            bytes.data = std::move(data);
            bytes.size = size;
            read = true;
        }
    }
    closeOpenedFile(file);
    return read;
}
