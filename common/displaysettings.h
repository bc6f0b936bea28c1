#pragma once
// "Quelm.cfg": the display mode handed from config to the viewer. 13 bytes, no header:
// useSound (1 byte), then resolutionIndex, depthIndex, refreshIndex as int32 little-endian.

#include <cstddef>
#include <cstdint>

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

// Reads the file; false when it cannot be opened (settings untouched then).
bool readSettingsFile(const char* path, DisplaySettings& settings);
// Writes the 13 bytes, creating or truncating; false when the file cannot be written.
bool writeSettingsFile(const char* path, const DisplaySettings& settings);

// Index tables of the viewer: any value outside a table gives that table's default.
DisplayMode displayModeFor(const DisplaySettings& settings);
