/*
 * Tests how the viewer gets its display mode at start: from the settings file if one is there,
 * otherwise by running the configurator and reading what it leaves. The fixture keeps both paths
 * in a scratch folder; a test writes settings bytes or a shell script there, calls read(), then
 * checks the mode, the messages collected in told and the traces a script left. The signal tests
 * change how the whole test process handles signals, so they restore that before they check
 * anything. The last two tests call runAndWait directly.
 */
#include "viewer/startdisplay.h"

#include "common/stoprequest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Told {
    std::string text, caption;
    MessageIcon icon;
};

// Neither the settings file nor the configurator exists after SetUp, so a test that writes neither
// sees the case where config cannot start.
class StartSettings : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "viewer_start_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        settings = (dir / "Quelm.cfg").string();
        config = (dir / "config").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeSettings(const std::vector<unsigned char>& bytes) {
        std::ofstream out(settings, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A configurator stand-in: a shell script with the given body.
    void writeConfig(const std::string& body) {
        std::ofstream(config) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(config, fs::perms::owner_all);
    }
    bool read(DisplayMode& mode) {
        return readStartSettings(
            settings.c_str(), config.c_str(), "config",
            [this](const char* text, const char* caption, MessageIcon icon) {
                told.push_back({text, caption, icon});
            },
            mode);
    }

    fs::path dir;
    std::string settings, config;
    std::vector<Told> told;
};

// Builds a 13-byte settings record: one sound byte, then the resolution, depth and refresh indexes
// of four bytes each, lowest byte first. Index 7 becomes 07 00 00 00 and -1 becomes FF FF FF FF.
std::vector<unsigned char> fileOf(int sound, std::int32_t res, std::int32_t depth,
                                  std::int32_t refresh) {
    std::vector<unsigned char> bytes{static_cast<unsigned char>(sound)};
    for (std::int32_t v : {res, depth, refresh})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return bytes;
}

struct FileCase {
    const char* name;
    std::vector<unsigned char> bytes;
    DisplayMode expected;
};

class SettingsFile : public StartSettings, public testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFile, GivesTheModeOfItsIndexes) {
    const FileCase& c = GetParam();
    writeSettings(c.bytes);
    writeConfig("touch started"); // must not run: the file is there
    // Starts at 1 throughout so that a field the reader leaves unset shows up as a mismatch.
    DisplayMode mode{1, 1, 1, 1};
    ASSERT_TRUE(read(mode));
    EXPECT_EQ(mode.width, c.expected.width);
    EXPECT_EQ(mode.height, c.expected.height);
    EXPECT_EQ(mode.colourBits, c.expected.colourBits);
    EXPECT_EQ(mode.refreshHz, c.expected.refreshHz);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(fs::exists(dir / "started"));
    // The script's relative path would land in the working folder, which a started program
    // inherits, so that folder is checked as well.
    EXPECT_FALSE(fs::exists("started"));
}

std::vector<unsigned char> first(std::vector<unsigned char> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

std::vector<unsigned char> withExtra(std::vector<unsigned char> bytes) {
    bytes.push_back(0x01); // one byte past the record
    bytes.push_back(0xFF);
    return bytes;
}

// A field counts only if its four bytes are complete. FiveBytes holds the sound and resolution 0,
// giving 640x480, and falls back to 32 bits and 75 Hz; TwelveBytes lacks the last refresh byte, so
// it gets 75 and not the 60 of index 0. An index outside its table gives the default of that field
// alone, and bytes past the thirteenth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFile,
    testing::Values(
        FileCase{"OutOfTableIndexesGiveDefaults", fileOf(1, 9, 2, 8), {1024, 768, 32, 75}},
        FileCase{"RefreshSevenLetsTheSystemChoose", fileOf(0, 0, 0, 7), {640, 480, 16, 0}},
        FileCase{"NoRefreshButtonGives75", fileOf(1, 5, 1, -1), {1600, 1200, 32, 75}},
        FileCase{"NothingSelected", fileOf(0, -1, -1, -1), {1024, 768, 32, 75}},
        FileCase{"EveryTableEntry", fileOf(0, 1, 0, 0), {800, 600, 16, 60}},
        FileCase{"Resolution3Refresh6", fileOf(0, 3, 1, 6), {1152, 864, 32, 120}},
        FileCase{"Resolution4Refresh4", fileOf(1, 4, 0, 4), {1280, 1024, 16, 85}},
        FileCase{"SoundMakesNoDifference", fileOf(0, 9, 2, 8), {1024, 768, 32, 75}},
        FileCase{"EmptyFile", {}, {1024, 768, 32, 75}},
        FileCase{"OneByte", first(fileOf(0, 0, 0, 0), 1), {1024, 768, 32, 75}},
        FileCase{"FiveBytes", first(fileOf(0, 0, 0, 0), 5), {640, 480, 32, 75}},
        FileCase{"TwelveBytes", first(fileOf(0, 0, 0, 0), 12), {640, 480, 16, 75}},
        FileCase{"ThirteenBytes", fileOf(0, 0, 0, 0), {640, 480, 16, 60}},
        FileCase{"FourteenBytes", first(withExtra(fileOf(0, 0, 0, 1)), 14), {640, 480, 16, 70}},
        FileCase{"LongerFile", withExtra(fileOf(0, 1, 1, 2)), {800, 600, 32, 72}}),
    [](const testing::TestParamInfo<FileCase>& c) { return c.param.name; });

// The printf writes a whole record: sound 1, resolution 0, depth 0 and refresh 7, hence 640x480,
// 16 bits and 0 Hz.
TEST_F(StartSettings, MissingFileStartsConfigWaitsAndReadsWhatItWrote) {
    // The file appears only after a while: read before the end and the defaults would show.
    writeConfig("sleep 0.3\nprintf '\\001\\000\\000\\000\\000\\000\\000\\000\\000\\007\\000\\000"
                "\\000' > '" +
                settings + "'");
    DisplayMode mode;
    ASSERT_TRUE(read(mode));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(mode.colourBits, 16);
    EXPECT_EQ(mode.refreshHz, 0);
}

TEST_F(StartSettings, ConfigLeftWithCancelGivesTheDefaults) {
    writeConfig("touch '" + (dir / "ran").string() + "'\nexit 2");
    DisplayMode mode{1, 1, 1, 1};
    ASSERT_TRUE(read(mode));
    // The trace proves that config did run; leaving no settings file behind is not reported as an
    // error.
    EXPECT_TRUE(fs::exists(dir / "ran"));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    EXPECT_EQ(mode.colourBits, 32);
    EXPECT_EQ(mode.refreshHz, 75);
}

TEST_F(StartSettings, ConfigThatCannotStartIsToldAndTheDefaultsFollow) {
    DisplayMode mode{1, 1, 1, 1};
    // read() still succeeds: a config that fails to start costs a message, not the display.
    ASSERT_TRUE(read(mode)); // no config program at all
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Error executing config program");
    EXPECT_EQ(told[0].caption, "WAIT FOR CONFIG ERROR");
    EXPECT_EQ(told[0].icon, MessageIcon::INFORMATION);
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.refreshHz, 75);
}

TEST_F(StartSettings, IgnoredSigchldIsSetBackBeforeConfigStarts) {
    // A launcher that ignores SIGCHLD hands that on: children would be reaped unseen, the wait
    // would fail, and config's own children too. The viewer and config get the default back.
    const std::string seen = (dir / "sigign").string();
    writeConfig("grep '^SigIgn' /proc/self/status > '" + seen + "'\n" +
                "printf '\\001\\001\\000\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000' > '" +
                settings + "'");
    auto previous = std::signal(SIGCHLD, SIG_IGN);
    DisplayMode mode;
    // Kept in a variable so that the old SIGCHLD handling is back before a check can end the test.
    const bool ok = read(mode);
    // The struct keyword is needed because sigaction is also the name of the function.
    struct sigaction now {};
    sigaction(SIGCHLD, nullptr, &now);
    std::signal(SIGCHLD, previous);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(mode.width, 800); // what config wrote
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    std::ifstream in(seen);
    std::string line;
    std::getline(in, line);
    // Fatal, since substr(7) relies on the seven-character label "SigIgn:" being there.
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    // The rest of the line is a hexadecimal mask in which signal n has bit n-1. With SIGCHLD as
    // 17, its bit is 1 << 16, or 0x10000.
    const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ULL << (SIGCHLD - 1)), 0u) << line;
}

TEST_F(StartSettings, StopSignalWhileConfigIsOpenEndsTheWait) {
    // config asks the viewer to stop, then stays open far longer than the test may take.
    const std::string done = (dir / "config-done").string();
    const std::string pid = (dir / "config-pid").string();
    writeConfig("echo $$ > '" + pid + "'\nkill -TERM $PPID\nsleep 60\ntouch '" + done + "'");
    struct sigaction term {
    }, interrupt{};
    sigaction(SIGTERM, nullptr, &term);
    sigaction(SIGINT, nullptr, &interrupt);
    // The parent of the script is this test process, so the stop signals must be watched before
    // read() starts it; by default SIGTERM would end the test run.
    watchStopSignals();
    DisplayMode mode;
    const bool ok = read(mode);
    // Read before clearStopRequest wipes it; the request is cleared so that later tests do not see
    // a stop.
    const bool stopped = stopRequested();
    sigaction(SIGTERM, &term, nullptr);
    sigaction(SIGINT, &interrupt, nullptr);
    clearStopRequest();
    std::ifstream in(pid);
    long child = 0;
    in >> child;
    // child stays 0 if no pid was written, and kill with 0 would signal the test's own process
    // group.
    if (child > 0) {
        // Its sleep too, which holds the test's output open until it ends; stopped first, so
        // that it cannot go on to its next line when the sleep goes.
        kill(static_cast<pid_t>(child), SIGSTOP);
        std::system(("pkill -KILL -P " + std::to_string(child)).c_str());
        kill(static_cast<pid_t>(child), SIGKILL);
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(ok);          // no display may be opened
    EXPECT_TRUE(told.empty()); // a stop is no error
    EXPECT_FALSE(fs::exists(done));
}

// A blocking open of a fifo for reading waits for a writer, and none comes here. The reader must
// return with the defaults instead.
TEST_F(StartSettings, SettingsFifoIsNotWaitedFor) {
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
    writeConfig("touch started"); // something is there: config is not started
    DisplayMode mode{1, 1, 1, 1};
    ASSERT_TRUE(read(mode));
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.colourBits, 32);
    EXPECT_EQ(mode.refreshHz, 75);
    EXPECT_FALSE(fs::exists(dir / "started"));
}

TEST_F(StartSettings, RunAndWaitPassesTheEnvironmentAndIgnoresTheExitCode) {
    setenv("VIEWER_START_PROBE", "handed-on", 1);
    writeConfig("printf '%s' \"$VIEWER_START_PROBE\" > '" + (dir / "env").string() + "'\nexit 7");
    // FINISHED says that the program ran to its end, whatever its exit code, here 7.
    EXPECT_EQ(runAndWait(config.c_str(), "config"), LaunchResult::FINISHED);
    std::ifstream in(dir / "env");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "handed-on");
    unsetenv("VIEWER_START_PROBE");
}

TEST_F(StartSettings, RunAndWaitReportsAProgramThatCannotStart) {
    EXPECT_EQ(runAndWait((dir / "absent").c_str(), "config"), LaunchResult::NOT_STARTED);
    std::ofstream(config) << "#!/bin/sh\n";
    // The file is there but may not be executed, which counts as not started, just like an absent
    // one.
    fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(runAndWait(config.c_str(), "config"), LaunchResult::NOT_STARTED);
}

} // namespace
