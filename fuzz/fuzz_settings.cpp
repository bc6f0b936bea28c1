// "Quelm.cfg" as both programs read it: any bytes, any length, must give a usable display mode.
#include "common/displaysettings.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

bool sameSettings(const DisplaySettings& a, const DisplaySettings& b) {
    return a.useSound == b.useSound && a.resolutionIndex == b.resolutionIndex &&
           a.depthIndex == b.depthIndex && a.refreshIndex == b.refreshIndex;
}

void expectUsableMode(const DisplayMode& mode) {
    static constexpr int widths[] = {640, 800, 1024, 1152, 1280, 1600};
    static constexpr int heights[] = {480, 600, 768, 864, 1024, 1200};
    static constexpr int rates[] = {60, 70, 72, 75, 85, 100, 120, 0};
    int i = static_cast<int>(std::find(std::begin(widths), std::end(widths), mode.width) - widths);
    FUZZ_EXPECT(i < 6 && heights[i] == mode.height);
    FUZZ_EXPECT(mode.colourBits == 16 || mode.colourBits == 32);
    FUZZ_EXPECT(std::find(std::begin(rates), std::end(rates), mode.refreshHz) != std::end(rates));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The decoder on exactly the bytes given: a copy of that length, so ASan sees any over-read.
    auto* copy = new unsigned char[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    DisplaySettings fromBytes; // start values, as both programs use them
    int fields = decodeSettings(copy, size, fromBytes);
    delete[] copy;
    std::size_t covered = size == 0 ? 0 : std::min<std::size_t>(4, 1 + (size - 1) / 4);
    FUZZ_EXPECT(fields == static_cast<int>(covered));
    expectUsableMode(displayModeFor(fromBytes));

    // The file read sees only the first 13 bytes.
    static MemoryFile file;
    if (!writeMemoryFile(file, data, size)) return 0;
    DisplaySettings fromFile;
    FUZZ_EXPECT(readSettingsFile(file.path, fromFile));
    DisplaySettings expected;
    decodeSettings(data, std::min(size, SETTINGS_FILE_SIZE), expected);
    FUZZ_EXPECT(sameSettings(fromFile, expected));

    // What config writes back reads as the same settings (useSound keeps its low byte only).
    unsigned char out[SETTINGS_FILE_SIZE];
    encodeSettings(fromFile, out);
    DisplaySettings again;
    FUZZ_EXPECT(decodeSettings(out, sizeof out, again) == 4);
    fromFile.useSound &= 0xFF;
    FUZZ_EXPECT(sameSettings(again, fromFile));
    return 0;
}
