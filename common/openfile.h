#pragma once
// Opening the files a user brings or edits. A FIFO or a device in a file's place must neither
// block the open nor feed an endless read, so every reader opens through here: without waiting,
// regular files only (after following links), with the length seen at the open as the most that
// is ever read.

#include <cstddef>
#include <cstdint>

enum class OpenResult {
    OPENED,      // `fd` is open for reading, `size` holds the length at the open
    MISSING,     // nothing could be opened at the path (no file, no permission, no path)
    NOT_REGULAR, // something is there, but a folder, FIFO, socket or device: closed again
};

struct OpenedFile {
    int fd = -1;            // open for reading, blocking reads; -1 until opened
    std::uint64_t size = 0; // bytes in the file when it was opened; 0 until opened
};

OpenResult openRegularFile(const char* path, OpenedFile& file);
void closeOpenedFile(OpenedFile& file);

// Reads up to `count` bytes from the current position, across short reads and interrupted
// calls; stops early at the end of the file, on an error or once the stop request is set.
// Returns the bytes read.
std::size_t readFully(int fd, unsigned char* out, std::size_t count);
