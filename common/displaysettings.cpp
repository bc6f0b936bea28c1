#include "common/displaysettings.h"

#include "common/openfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace {

std::int32_t readInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void writeInt32(std::int32_t value, unsigned char* p) {
    auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

} // namespace

int decodeSettings(const unsigned char* bytes, std::size_t size, DisplaySettings& settings) {
    if (size < 1) return 0;
    settings.useSound = bytes[0];
    std::int32_t* indexes[3] = {&settings.resolutionIndex, &settings.depthIndex,
                                &settings.refreshIndex};
    int fields = 1;
    for (int i = 0; i < 3; ++i) {
        std::size_t offset = 1 + 4 * static_cast<std::size_t>(i);
        if (size < offset + 4) break;
        *indexes[i] = readInt32(bytes + offset);
        ++fields;
    }
    return fields;
}

void encodeSettings(const DisplaySettings& settings, unsigned char out[SETTINGS_FILE_SIZE]) {
    out[0] = static_cast<unsigned char>(settings.useSound & 0xFF);
    writeInt32(settings.resolutionIndex, out + 1);
    writeInt32(settings.depthIndex, out + 5);
    writeInt32(settings.refreshIndex, out + 9);
}

bool readSettingsFile(const char* path, DisplaySettings& settings) {
    OpenedFile file;
    const OpenResult opened = openRegularFile(path, file);
    if (opened != OpenResult::OPENED) return opened == OpenResult::NOT_REGULAR;
    unsigned char bytes[SETTINGS_FILE_SIZE];
    // Bytes after the 13th are never read.
    const std::size_t got =
        readFully(file.fd, bytes, std::min<std::uint64_t>(file.size, sizeof bytes));
    closeOpenedFile(file);
    decodeSettings(bytes, got, settings);
    return true;
}

namespace {

// The folder that holds `path`, for the flush of the rename.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Closes and removes the unfinished file, keeping the errno of the step that failed.
bool dropNewFile(int fd, const std::string& name) {
    const int failure = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(name.c_str());
    errno = failure;
    return false;
}

} // namespace

bool writeSettingsFile(const char* path, const DisplaySettings& settings,
                       const SettingsWriteCalls& calls) {
    unsigned char bytes[SETTINGS_FILE_SIZE];
    encodeSettings(settings, bytes);
    // A file the user made read-only stays as it is, as when it was rewritten in place.
    if (::access(path, F_OK) == 0 && ::access(path, W_OK) != 0) return false;

    const std::string target = path;
    const std::string newName = target + "." + std::to_string(::getpid()) + ".new";
    ::unlink(newName.c_str()); // left by a run that was killed
    const int fd =
        ::open(newName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < sizeof bytes) {
        const ssize_t wrote = calls.write(fd, bytes + done, sizeof bytes - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return dropNewFile(fd, newName);
        }
        done += static_cast<std::size_t>(wrote);
    }
    // A full disk may show only here, when the data meets the disk.
    if (calls.fsync(fd) != 0) return dropNewFile(fd, newName);
    if (::close(fd) != 0) return dropNewFile(-1, newName);
    if (::rename(newName.c_str(), target.c_str()) != 0) return dropNewFile(-1, newName);
    // So that the rename itself survives a power cut; the new file is in place already.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

DisplayMode displayModeFor(const DisplaySettings& settings) {
    static constexpr int widths[] = {640, 800, 1024, 1152, 1280, 1600};
    static constexpr int heights[] = {480, 600, 768, 864, 1024, 1200};
    static constexpr int depths[] = {16, 32};
    static constexpr int rates[] = {60, 70, 72, 75, 85, 100, 120, 0};
    DisplayMode mode; // the defaults: 1024 x 768, 32 bits, 75 Hz
    if (settings.resolutionIndex >= 0 && settings.resolutionIndex < 6) {
        mode.width = widths[settings.resolutionIndex];
        mode.height = heights[settings.resolutionIndex];
    }
    if (settings.depthIndex >= 0 && settings.depthIndex < 2)
        mode.colourBits = depths[settings.depthIndex];
    if (settings.refreshIndex >= 0 && settings.refreshIndex < 8)
        mode.refreshHz = rates[settings.refreshIndex];
    return mode;
}
