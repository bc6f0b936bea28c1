// The record command, run as a program in a folder of box models: its options and errors, one
// video per container checked with ffprobe, and its frames against snapshot's pictures at the
// same simulated times, decoded by ffmpeg.

#include "recording/timeline.h"
#include "tests/render/box_folder.h"

#include <sys/wait.h>

#include <cstdio>

GlTestContext& glTestContext() {
    static GlTestContext context; // never opened here: the commands make their own
    return context;
}

namespace {

// 1. e4 e5: the 1200 ms start pause, two pawn moves of two squares (833 ms each, from the
// move table) with the 400 ms pause between them, and the hold on the final position.
const char* const SHORT_GAME = "1. e4 e5 1-0";
constexpr double SHORT_GAME_MS = 1200 + 833 + 400 + 833 + FINAL_HOLD_MS;

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class RecordCommand : public ::testing::Test {
  protected:
    std::unique_ptr<TempGameFolder> folder;
    std::string messages; // standard error of the last run
    void SetUp() override {
        folder = std::make_unique<TempGameFolder>(
            std::string("record_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeBoxModels(folder->dir);
        folder->write("Korvana.pgn", sevenTags("A", "1-0") + "\n" + SHORT_GAME + "\n\n" +
                                         sevenTags("B", "1-0") + "\n1. a4 1-0\n\n");
    }
    int runIn(const char* program, const std::string& arguments, const std::string& before = "") {
        const std::string command = "cd '" + folder->dir.string() + "' && " + before + "'" +
                                    program + "' " + arguments + " 2>stderr.txt";
        const int status = std::system(command.c_str());
        std::ifstream in(folder->dir / "stderr.txt");
        messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(folder->dir / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int run(const std::string& arguments, const std::string& before = "") {
        return runIn(RECORD_PATH, arguments, before);
    }
    std::string output(const std::string& command) {
        std::string text;
        std::FILE* pipe = popen(("cd '" + folder->dir.string() + "' && " + command).c_str(), "r");
        if (pipe == nullptr) return text;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
        return text;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder->dir)) {
            if (e.path().filename() != "data" && e.path().filename() != "Korvana.pgn")
                names.push_back(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(RecordCommand, BadOptionsExitWithTwoAndSayWhy) {
    struct Case {
        const char* arguments;
        const char* said;
    };
    for (const Case& c : {
             Case{"", "no output file"},
             Case{"a.avi", ".mp4, .webm or .gif"},
             Case{"a", ".mp4, .webm or .gif"},
             Case{"--fps 25 a.mp4", "--fps"},
             Case{"--fps a.mp4", "--fps"},
             Case{"--game 0 a.mp4", "--game"},
             Case{"--games 3-2 a.mp4", "--games"},
             Case{"--games 2 a.mp4", "--games"},
             Case{"--game 1 --games 1-2 a.mp4", "one of --game and --games"},
             Case{"--size 64 a.mp4", "--size"},
             Case{"--size 8x8 a.mp4", "--size"},
             Case{"--pace 9 a.mp4", "--pace"},
             Case{"--pace 0 a.mp4", "--pace"},
             Case{"--jobs 0 a.mp4", "--jobs"},
             Case{"--spin 2000 a.mp4", "--spin"},
             Case{"--shadow 3 a.mp4", "--shadow"},
             Case{"--table 2 a.mp4", "--table"},
             Case{"--tilt 91 a.mp4", "--tilt"},
             Case{"--distance 0 a.mp4", "--distance"},
             Case{"--height 101 a.mp4", "--height"},
             Case{"--frobnicate a.mp4", "unknown option --frobnicate"},
             Case{"--fps 60 a.gif", "GIF"},
             Case{"a.mp4 b.mp4", "unexpected a.mp4"},
             Case{"--pgn", "--pgn"},
         }) {
        EXPECT_EQ(run(c.arguments), 2) << c.arguments;
        EXPECT_NE(messages.find(c.said), std::string::npos) << c.arguments << ": " << messages;
        EXPECT_NE(messages.find("usage: record"), std::string::npos) << c.arguments;
    }
    EXPECT_TRUE(files().empty());
}

TEST_F(RecordCommand, FailuresExitWithOneSayWhyAndLeaveNothing) {
    struct Case {
        const char* arguments;
        const char* said;
    };
    for (const Case& c : {
             Case{"--pgn missing.pgn a.mp4", "cannot read missing.pgn"},
             Case{"--game 3 a.mp4", "Korvana.pgn has 2 games, no game 3"},
             Case{"--games 1-5 a.mp4", "no game 5"},
             Case{"--size 65x48 a.mp4", "even width and height"},
             Case{"--size 64x48 no/such/folder/a.mp4", "cannot write no/such/folder/a.mp4"},
         }) {
        EXPECT_EQ(run(c.arguments), 1) << c.arguments;
        EXPECT_NE(messages.find(c.said), std::string::npos) << c.arguments << ": " << messages;
    }
    std::filesystem::remove(folder->dir / sceneModelFiles[BOARD_MODEL]);
    EXPECT_EQ(run("--size 64x48 a.mp4"), 1);
    EXPECT_NE(messages.find(std::string("cannot load ") + sceneModelFiles[BOARD_MODEL]),
              std::string::npos)
        << messages;
    EXPECT_TRUE(files().empty());
}

TEST_F(RecordCommand, AFullDiskFailsAndLeavesTheDeviceAlone) {
    // /dev/full takes the name as it is: no ending says the format, so it is given through a
    // link with one.
    std::filesystem::create_symlink("/dev/full", folder->dir / "full.webm");
    EXPECT_EQ(run("--size 64x48 full.webm"), 1);
    EXPECT_NE(messages.find("No space left on device"), std::string::npos) << messages;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder->dir / "full.webm"));
    std::filesystem::remove(folder->dir / "full.webm");

    // A file that may not grow past 16 KiB: the write fails part-way and nothing is left.
    EXPECT_EQ(run("--size 320x240 --spin 90 big.mp4", "ulimit -f 16 && "), 1);
    EXPECT_NE(messages.find("cannot write big.mp4: File too large"), std::string::npos) << messages;
    EXPECT_TRUE(files().empty());
}

TEST_F(RecordCommand, EachContainerHasItsCodecSizeAndThePlayingTime) {
    if (!haveProgram("ffprobe")) GTEST_SKIP() << "no ffprobe";
    struct Case {
        const char* name;
        const char* codec;
    };
    for (const Case& c :
         {Case{"out.mp4", "h264"}, Case{"out.webm", "vp9"}, Case{"out.gif", "gif"}}) {
        ASSERT_EQ(run(std::string("--size 64x48 --jobs 2 ") + c.name), 0) << messages;
        EXPECT_EQ(files(), std::vector<std::string>{c.name});
        const std::string probe =
            output(std::string("ffprobe -v error -select_streams v:0 -show_entries "
                               "stream=codec_name,width,height:format=duration -of "
                               "default=noprint_wrappers=1 ") +
                   c.name);
        EXPECT_NE(probe.find(std::string("codec_name=") + c.codec), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=64"), std::string::npos) << probe;
        EXPECT_NE(probe.find("height=48"), std::string::npos) << probe;
        const std::size_t at = probe.find("duration=");
        ASSERT_NE(at, std::string::npos) << probe;
        const double seconds = std::atof(probe.c_str() + at + 9);
        EXPECT_NEAR(seconds * 1000, SHORT_GAME_MS, 1000.0 / 30) << c.name;
        std::filesystem::remove(folder->dir / c.name);
    }
    // Two games one after another: the second's pause, move and hold follow the first's hold.
    ASSERT_EQ(run("--size 64x48 --games 1-2 two.mp4"), 0) << messages;
    const std::string probe = output("ffprobe -v error -show_entries format=duration -of "
                                     "default=noprint_wrappers=1:nokey=1 two.mp4");
    EXPECT_NEAR(std::atof(probe.c_str()) * 1000,
                SHORT_GAME_MS + 1200 + 833 /* a4 */ + FINAL_HOLD_MS, 1000.0 / 30);
    // At a pace the game plays that many times as fast; the final position stays as long.
    for (const char* pace : {"0.5", "4"}) {
        ASSERT_EQ(run(std::string("--size 64x48 --pace ") + pace + " paced.mp4"), 0) << messages;
        const std::string paced = output("ffprobe -v error -show_entries format=duration -of "
                                         "default=noprint_wrappers=1:nokey=1 paced.mp4");
        EXPECT_NEAR(std::atof(paced.c_str()) * 1000,
                    (SHORT_GAME_MS - FINAL_HOLD_MS) / std::atof(pace) + FINAL_HOLD_MS, 1000.0 / 30)
            << "pace " << pace;
        std::filesystem::remove(folder->dir / "paced.mp4");
    }
}

// Decoded frames against snapshot's pictures at the frames' simulated times, by brightness: the
// codec keeps colour at a quarter of the pixels, which blurs the colour of every edge. At pace 2
// snapshot plays at the same pace: the lift, the pauses and the faces as record's.
TEST_F(RecordCommand, FramesAreSnapshotsAtTheirTimes) {
    if (!haveProgram("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
    constexpr int W = 160, H = 120;
    struct Case {
        const char* pace;
        double factor;
        std::vector<std::int64_t> frames; // the start, white's pawn in flight, black's, the hold
    };
    for (const Case& c : {Case{"1", 1, {0, 50, 85, 170}}, Case{"2", 2, {0, 25, 43, 120}}}) {
        const std::string pace = std::string(" --pace ") + c.pace;
        ASSERT_EQ(run("--size 160x120 --jobs 3" + pace + " out.mp4"), 0) << messages;
        const std::string frames =
            output("ffmpeg -v error -i out.mp4 -f rawvideo -pix_fmt rgb24 -");
        const std::size_t frameBytes = static_cast<std::size_t>(W) * H * 3;
        ASSERT_EQ(frames.size() % frameBytes, 0u);
        // As many frames as the plan at that pace, and within a frame of the move table's time
        // (and the few ms of its landing rule).
        Playback planned;
        ASSERT_TRUE(openRecordingPlayback(planned, (folder->dir / "Korvana.pgn").string()));
        startRecording(planned, 1, c.factor);
        RecordingPlan plan;
        ASSERT_TRUE(planRecording(planned, 1, 3600000, plan));
        closeLibrary(planned.library, planned.board);
        const auto count = static_cast<std::int64_t>(frames.size() / frameBytes);
        ASSERT_EQ(count, framesFor(plan.endMs, 30)) << "pace " << c.pace;
        const double playing = (SHORT_GAME_MS - FINAL_HOLD_MS) / c.factor + FINAL_HOLD_MS;
        EXPECT_NEAR(count * 1000.0 / 30, playing, 1000.0 / 30 + 3) << "pace " << c.pace;

        auto difference = [&](std::int64_t k, std::int32_t ms) {
            EXPECT_EQ(runIn(SNAPSHOT_PATH,
                            "--size 160x120 --time " + std::to_string(ms) + pace + " s.png"),
                      0);
            Png png;
            EXPECT_TRUE(readPng((folder->dir / "s.png").string(), png));
            if (png.rgb.size() != frameBytes) return 1e9;
            auto luma = [](const unsigned char* p) {
                return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            };
            const auto* decoded = reinterpret_cast<const unsigned char*>(frames.data()) +
                                  static_cast<std::size_t>(k) * frameBytes;
            // Pixels far off: the codec's own error stays well below this.
            int off = 0;
            for (std::size_t i = 0; i < frameBytes; i += 3) {
                if (std::abs(luma(decoded + i) - luma(png.rgb.data() + i)) > 40) ++off;
            }
            return static_cast<double>(off);
        };
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const std::int64_t k = c.frames[i];
            const double same = difference(k, frameTimeMs(k, 30));
            EXPECT_LE(same, 2) << "frame " << k << ", pace " << c.pace;
            if (i == 1 || i == 2) {
                // Four frames later shows: the pawn has moved on (black's rises slowly there and
                // changes few pixels of this small frame in three).
                EXPECT_GE(difference(k, frameTimeMs(k + 4, 30)), same + 8)
                    << "frame " << k << ", pace " << c.pace;
            }
        }
        std::filesystem::remove(folder->dir / "out.mp4");
    }
}

TEST_F(RecordCommand, TwoRunsGiveTheSameVideoWhateverTheJobs) {
    ASSERT_EQ(run("--size 64x48 --jobs 1 --spin 45 one.mp4"), 0) << messages;
    ASSERT_EQ(run("--size 64x48 --jobs 3 --spin 45 three.mp4"), 0) << messages;
    std::ifstream a(folder->dir / "one.mp4", std::ios::binary);
    std::ifstream b(folder->dir / "three.mp4", std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string three((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_GT(one.size(), 1000u);
    EXPECT_TRUE(one == three);
}

} // namespace
