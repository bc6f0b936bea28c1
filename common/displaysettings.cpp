#include "common/displaysettings.h"

#include <cstdio>

namespace {

std::int32_t readInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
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
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char bytes[SETTINGS_FILE_SIZE];
    std::size_t got = std::fread(bytes, 1, sizeof bytes, f); // bytes after the 13th are never read
    std::fclose(f);
    decodeSettings(bytes, got, settings);
    return true;
}

bool writeSettingsFile(const char* path, const DisplaySettings& settings) {
    unsigned char bytes[SETTINGS_FILE_SIZE];
    encodeSettings(settings, bytes);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    ok = std::fclose(f) == 0 && ok;
    return ok;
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
