#include "common/openfile.h"

#include "common/stoprequest.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenResult openRegularFile(const char* path, OpenedFile& file) {
    file = OpenedFile{};
    if (path == nullptr) return OpenResult::MISSING;
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return OpenResult::MISSING;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::NOT_REGULAR;
    }
    // Regular files never block; the flag is cleared so that reads behave as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.fd = fd;
    file.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return OpenResult::OPENED;
}

void closeOpenedFile(OpenedFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file = OpenedFile{};
}

std::size_t readFully(int fd, unsigned char* out, std::size_t count) {
    // Large reads are cut so that a stop request is seen between them.
    constexpr std::size_t MOST_PER_READ = std::size_t{16} << 20;
    std::size_t done = 0;
    while (done < count && !stopRequested()) {
        const std::size_t want = count - done < MOST_PER_READ ? count - done : MOST_PER_READ;
        const ssize_t got = ::read(fd, out + done, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
