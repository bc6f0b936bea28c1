// "Quelm.cfg" of any length and any content: the viewer always opens a mode from its tables,
// config always starts from values it can show, and neither starts config for a file that exists.
#include "support.h"

#include "common/displaysettings.h"
#include "viewer/startdisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <iterator>

namespace {

std::string settingsBytes(std::uint8_t sound, std::int32_t resolution, std::int32_t depth,
                          std::int32_t refresh) {
    DisplaySettings s;
    s.useSound = sound;
    s.resolutionIndex = resolution;
    s.depthIndex = depth;
    s.refreshIndex = refresh;
    unsigned char out[SETTINGS_FILE_SIZE];
    encodeSettings(s, out);
    return {reinterpret_cast<const char*>(out), sizeof out};
}

// The viewer's reading, with a configurator that must not be needed.
DisplayMode viewerMode(const std::string& path, int& messages) {
    DisplayMode mode;
    messages = 0;
    const bool opened = readStartSettings(
        path.c_str(), "/nonexistent/config", "config",
        [&](const char*, const char*, MessageIcon) { ++messages; }, mode);
    EXPECT_TRUE(opened);
    return mode;
}

struct Mode {
    int width, height, bits, hz;
};
void expectMode(const DisplayMode& m, Mode want, const std::string& what) {
    EXPECT_EQ(m.width, want.width) << what;
    EXPECT_EQ(m.height, want.height) << what;
    EXPECT_EQ(m.colourBits, want.bits) << what;
    EXPECT_EQ(m.refreshHz, want.hz) << what;
}

constexpr Mode DEFAULT_MODE{1024, 768, 32, 75};

// The file of 640 x 480, 16 bits, 60 Hz, cut to each length: what it no longer covers takes the
// table default.
TEST(SettingsFileInput, ShortAndLongFiles) {
    const std::string full = settingsBytes(0, 0, 0, 0) + "trailing bytes are never read";
    struct Case {
        std::size_t size;
        Mode mode;
        std::int32_t sound;
    };
    const Case cases[] = {
        {0, DEFAULT_MODE, 1},        {1, DEFAULT_MODE, 0},
        {4, DEFAULT_MODE, 0},        {5, {640, 480, 32, 75}, 0},
        {12, {640, 480, 16, 75}, 0}, {13, {640, 480, 16, 60}, 0},
        {14, {640, 480, 16, 60}, 0}, {full.size(), {640, 480, 16, 60}, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeBytes(dir.file("Quelm.cfg"), full.substr(0, c.size));
        int messages = 0;
        expectMode(viewerMode(dir.file("Quelm.cfg"), messages), c.mode,
                   std::to_string(c.size) + " bytes");
        EXPECT_EQ(messages, 0) << "config was tried for an existing file";
        DisplaySettings asConfigReads; // config's start values: 1, 2, 1, 3
        ASSERT_TRUE(readSettingsFile(dir.file("Quelm.cfg").c_str(), asConfigReads));
        EXPECT_EQ(asConfigReads.useSound, c.sound) << c.size;
        if (c.size < 13) {
            EXPECT_EQ(asConfigReads.refreshIndex, 3) << c.size;
        }
    }
}

TEST(SettingsFileInput, EveryFieldOutOfRangeGivesTheDefaults) {
    // Each field just past either end of its table, and the extremes; -1 is "none selected".
    const std::int32_t resolutions[] = {-2, -1, 6, 255, INT32_MAX, INT32_MIN};
    const std::int32_t depths[] = {-2, -1, 2, 256, INT32_MAX, INT32_MIN};
    const std::int32_t refreshes[] = {-2, -1, 8, 65536, INT32_MAX, INT32_MIN};
    for (std::size_t i = 0; i < std::size(resolutions); ++i) {
        ScratchDir dir;
        writeBytes(dir.file("Quelm.cfg"),
                   settingsBytes(0xFF, resolutions[i], depths[i], refreshes[i]));
        int messages = 0;
        expectMode(viewerMode(dir.file("Quelm.cfg"), messages), DEFAULT_MODE, std::to_string(i));
        // Out of range in one field only: the others keep what the file says.
        writeBytes(dir.file("Quelm.cfg"), settingsBytes(0, 0, 0, refreshes[i]));
        expectMode(viewerMode(dir.file("Quelm.cfg"), messages), {640, 480, 16, 75}, "refresh");
        writeBytes(dir.file("Quelm.cfg"), settingsBytes(0, resolutions[i], 0, 7));
        expectMode(viewerMode(dir.file("Quelm.cfg"), messages), {1024, 768, 16, 0}, "resolution");
    }
}

TEST(SettingsFileInput, UnreadableFileGivesTheDefaults) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("Quelm.cfg")); // opens, reads nothing
    int messages = 0;
    expectMode(viewerMode(dir.file("Quelm.cfg"), messages), DEFAULT_MODE, "folder");
    EXPECT_EQ(messages, 0);
}

TEST(SettingsFileInput, MissingFileAndNoConfigGiveOneMessageAndTheDefaults) {
    ScratchDir dir;
    int messages = 0;
    expectMode(viewerMode(dir.file("Quelm.cfg"), messages), DEFAULT_MODE, "missing");
    EXPECT_EQ(messages, 1); // "Error executing config program", then the defaults
}

} // namespace
