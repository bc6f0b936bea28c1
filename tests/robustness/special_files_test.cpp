// Something else than a regular file where a reader expects one: a FIFO nobody writes to, a link
// to an endless device, a folder; and a file that grows while it is read. Every reader must come
// back at once, with nothing or with what the file held when it was opened.

#include "support.h"

#include "common/displaysettings.h"
#include "common/inputfile.h"
#include "common/stoprequest.h"
#include "pgn/library.h"
#include "render/filebytes.h"
#include "render/model.h"
#include "render/texture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

// Before the readers refused them, a FIFO blocked the open for ever and /dev/zero never ended:
// the watchdog turns such a hang into a failed run instead of a stalled suite.
struct Watchdog {
    Watchdog() { alarm(60); }
    ~Watchdog() { alarm(0); }
};

enum class Kind { FIFO, ENDLESS_DEVICE, FOLDER };

struct Reader {
    const char* name;
    // Reads the file at `path` the way the programs do; true when it gave anything at all.
    std::function<bool(const std::string& path)> read;
};

const Reader READERS[] = {
    {"GameFile",
     [](const std::string& path) {
         InputFile in;
         return openInput(in, path.c_str());
     }},
    {"WholeFile",
     [](const std::string& path) {
         FileBytes bytes;
         return readWholeFile(path.c_str(), bytes);
     }},
    {"Model",
     [](const std::string& path) {
         Ms3dModel model;
         return model.load(path.c_str());
     }},
    {"Texture",
     [](const std::string& path) {
         Bitmap bitmap;
         return loadBitmap(path.c_str(), bitmap);
     }},
    {"Settings",
     [](const std::string& path) {
         DisplaySettings settings;
         settings.resolutionIndex = 77;
         // Present but unreadable: true (config is not started) with the settings untouched.
         return !readSettingsFile(path.c_str(), settings) || settings.resolutionIndex != 77;
     }},
};

struct SpecialCase {
    const Reader* reader;
    Kind kind;
};

std::string caseName(const testing::TestParamInfo<SpecialCase>& info) {
    const char* kinds[] = {"Fifo", "LinkToDevZero", "Folder"};
    return std::string(info.param.reader->name) + "_" + kinds[static_cast<int>(info.param.kind)];
}

std::vector<SpecialCase> allCases() {
    std::vector<SpecialCase> cases;
    for (const Reader& reader : READERS)
        for (Kind kind : {Kind::FIFO, Kind::ENDLESS_DEVICE, Kind::FOLDER})
            cases.push_back({&reader, kind});
    return cases;
}

class SpecialFile : public testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFile, IsRefusedWithoutWaiting) {
    ScratchDir dir;
    const std::string path = dir.file("special");
    switch (GetParam().kind) {
    case Kind::FIFO:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::ENDLESS_DEVICE:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Kind::FOLDER:
        std::filesystem::create_directory(path);
        break;
    }
    Watchdog watchdog;
    EXPECT_FALSE(GetParam().reader->read(path));
}

INSTANTIATE_TEST_SUITE_P(EveryReader, SpecialFile, testing::ValuesIn(allCases()), caseName);

TEST(SpecialFiles, GameFileLinkedToDevZeroIsAnUnreadableLibrary) {
    ScratchDir dir;
    std::filesystem::create_symlink("/dev/zero", dir.file("Korvana.pgn"));
    Watchdog watchdog;
    auto playback = openGames(dir, dir.file("Korvana.pgn"));
    EXPECT_FALSE(playback->library.readable);
    EXPECT_EQ(playback->library.gameCount, 0);
}

TEST(SpecialFiles, LinkToARegularFileIsFollowed) {
    ScratchDir dir;
    writeBytes(dir.file("real.pgn"), knownGame());
    std::filesystem::create_symlink(dir.file("real.pgn"), dir.file("Korvana.pgn"));
    auto playback = openGames(dir, dir.file("Korvana.pgn"));
    EXPECT_TRUE(playback->library.readable);
    const PlayedGame game = playNextGame(*playback);
    EXPECT_EQ(game.plies, KNOWN_PLIES);
    EXPECT_EQ(game.finalPlacement, KNOWN_FINAL);
}

// A file appended to while it is read ends where it ended at the open, however much is added.
TEST(SpecialFiles, GrowingGameFileEndsAtItsSizeWhenOpened) {
    ScratchDir dir;
    const std::string path = dir.file("growing.pgn");
    const std::string start(3 << 20, 'a'); // past the reader's 1 MiB buffer
    writeBytes(path, start + " end");
    InputFile in;
    ASSERT_TRUE(openInput(in, path.c_str()));
    {
        std::FILE* more = std::fopen(path.c_str(), "ab");
        ASSERT_NE(more, nullptr);
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 8; ++i) std::fwrite(block.data(), 1, block.size(), more);
        std::fclose(more);
    }
    char word[MAX_WORD + 1];
    ASSERT_TRUE(readWord(in, word, MAX_WORD));
    ASSERT_TRUE(readWord(in, word, MAX_WORD));
    EXPECT_STREQ(word, "end");
    EXPECT_FALSE(readWord(in, word, MAX_WORD)); // the bytes added later are never read
    closeInput(in);
}

// Once a stop is requested (SIGTERM, SIGINT) every reader sees its file end: a long scan is over
// after the buffer in hand.
TEST(SpecialFiles, StopRequestEndsEveryRead) {
    ScratchDir dir;
    std::string games;
    for (int i = 0; i < 2000; ++i) games += knownGame();
    writeBytes(dir.file("Korvana.pgn"), games);
    InputFile in;
    ASSERT_TRUE(openInput(in, dir.file("Korvana.pgn").c_str()));
    char line[MAX_LINE + 1];
    ASSERT_TRUE(readLine(in, line, MAX_LINE));
    requestStop();
    in.pos = in.end; // the buffer in hand is used up
    const bool more = readLine(in, line, MAX_LINE);
    FileBytes bytes;
    const bool whole = readWholeFile(dir.file("Korvana.pgn").c_str(), bytes);
    auto playback = openGames(dir, dir.file("Korvana.pgn"));
    clearStopRequest();
    EXPECT_FALSE(more);
    EXPECT_FALSE(whole);
    EXPECT_EQ(playback->library.gameCount, 0); // the scan read nothing
    closeInput(in);
    auto again = openGames(dir, dir.file("Korvana.pgn"));
    EXPECT_EQ(again->library.gameCount + 1, 2000); // and reads everything once cleared
}

} // namespace
