#pragma once
// "Quelm.cfg": the display mode handed from config to the viewer. 13 bytes, no header:
// useSound (1 byte), then resolutionIndex, depthIndex, refreshIndex as int32 little-endian.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <unistd.h>

inline constexpr const char* SETTINGS_FILE_NAME = "Quelm.cfg";
inline constexpr std::size_t SETTINGS_FILE_SIZE = 13;

struct DisplaySettings {
    std::int32_t useSound = 1;        // 1 = "Use Sound" checked; the viewer ignores it
    std::int32_t resolutionIndex = 2; // 0..5, -1 when none selected; others map to the default
    std::int32_t depthIndex = 1;      // 0..1, -1 when none selected
    std::int32_t refreshIndex = 3;    // 0..7, -1 when none selected
};

struct DisplayMode {
    int width = 1024;    // pixels
    int height = 768;    // pixels
    int colourBits = 32; // 16 or 32
    int refreshHz = 75;  // 0: the system chooses
};

// Fields the bytes do not cover keep the values already in `settings`.
// Returns the number of whole fields read (0..4).
int decodeSettings(const unsigned char* bytes, std::size_t size, DisplaySettings& settings);
void encodeSettings(const DisplaySettings& settings, unsigned char out[SETTINGS_FILE_SIZE]);

// Reads the file; false when there is nothing to open (settings untouched then). Something that
// is there but no regular file (a folder, a FIFO, a device) counts as a file that holds nothing:
// true with the settings untouched; it is never waited for.
bool readSettingsFile(const char* path, DisplaySettings& settings);

// The calls through which the writer reaches the disk; tests put a failing one in place.
struct SettingsWriteCalls {
    ssize_t (*write)(int fd, const void* bytes, std::size_t count) = ::write;
    int (*fsync)(int fd) = ::fsync;
};

// Writes the 13 bytes to a new file in the same folder, flushes it to the disk and renames it
// over `path`, so that the old file stays whole until the new one is complete. False, with errno
// telling why, the old file as it was and no new file left behind, when any step fails; a file
// that is there and may not be written fails as before.
bool writeSettingsFile(const char* path, const DisplaySettings& settings,
                       const SettingsWriteCalls& calls = {});

// Index tables of the viewer: any value outside a table gives that table's default.
DisplayMode displayModeFor(const DisplaySettings& settings);
