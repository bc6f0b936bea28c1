// The snapshot command, run as a program in a folder of box models and a short game file.

#include "tests/render/box_folder.h"

#include <sys/wait.h>

GlTestContext& glTestContext() {
    static GlTestContext context; // never opened here: the command makes its own
    return context;
}

namespace {

class SnapshotCommand : public ::testing::Test {
  protected:
    std::unique_ptr<TempGameFolder> folder;
    void SetUp() override {
        folder = std::make_unique<TempGameFolder>(
            std::string("snapshot_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeBoxModels(folder->dir);
        // Two plies with a capture: 1. e4 d5 2. exd5.
        folder->write("Korvana.pgn", sevenTags("A", "1-0") + "\n1. e4 d5 2. exd5 Qxd5 1-0\n\n" +
                                         sevenTags("B", "1-0") + "\n1. a4 1-0\n\n");
    }
    // Runs the command in `where` (the test's folder unless given); its exit status, or -1.
    int run(const std::string& arguments, std::string where = "") {
        if (where.empty()) where = folder->dir.string();
        const std::string command =
            "cd '" + where + "' && '" SNAPSHOT_PATH "' " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Png picture(const std::string& arguments, const std::string& where = "") {
        Png png;
        EXPECT_EQ(run(arguments + " '" + (folder->dir / "out.png").string() + "'", where), 0)
            << arguments;
        EXPECT_TRUE(readPng((folder->dir / "out.png").string(), png)) << arguments;
        std::filesystem::remove(folder->dir / "out.png");
        return png;
    }
};

TEST_F(SnapshotCommand, BadArgumentsExitWithTwo) {
    for (const char* args : {"",
                             "--shadow 3 a.png",
                             "--shadow a.png",
                             "--table 2 a.png",
                             "--size 800 a.png",
                             "--size 10x10 a.png",
                             "--size 800x600x2 a.png",
                             "--tilt 91 a.png",
                             "--distance 0 a.png",
                             "--height -1 a.png",
                             "--spin 400 a.png",
                             "--flight 1.5 a.png",
                             "--flight x a.png",
                             "--game 0 a.png",
                             "--game 2147483648 a.png",
                             "--ply -1 a.png",
                             "--frobnicate a.png",
                             "a.png b.png",
                             "--pgn",
                             "--ply 3",
                             "--time -1 a.png",
                             "--time x a.png",
                             "--time 5 --ply 1 a.png",
                             "--time 5 --flight 0.5 a.png",
                             "--pace 0.1 a.png",
                             "--pace 9 a.png",
                             "--pace x a.png",
                             "--caption 2 a.png"}) {
        EXPECT_EQ(run(args), 2) << args;
    }
    EXPECT_FALSE(std::filesystem::exists(folder->dir / "a.png"));
}

TEST_F(SnapshotCommand, DrawsThePictureAtTheAskedSize) {
    const Png start = picture("--size 200x150");
    EXPECT_EQ(start.width, 200);
    EXPECT_EQ(start.height, 150);
    // The board's green fills the middle.
    const std::size_t mid = (75 * 200 + 100) * 3;
    EXPECT_NEAR(start.rgb[mid + 1], BOARD_COLOUR[1], 3);
    EXPECT_EQ(picture("--size 200x150 --ply 0 --game 1 --shadow 2 --table 1 --tilt 32 "
                      "--distance 200 --height 0 --spin 0"),
              start);
}

TEST_F(SnapshotCommand, PliesMovesAndPiecesInFlight) {
    const Png start = picture("--size 160x120");
    const Png one = picture("--size 160x120 --ply 1");
    const Png three = picture("--size 160x120 --ply 3");
    EXPECT_FALSE(one == start);
    EXPECT_FALSE(three == one);
    // Past the end: the final position, however far past.
    const Png end = picture("--size 160x120 --ply 4");
    EXPECT_EQ(picture("--size 160x120 --ply 1000"), end);
    EXPECT_FALSE(end == three);
    // In flight: neither where it was nor where it lands.
    const Png half = picture("--size 160x120 --ply 1 --flight 0.5");
    EXPECT_FALSE(half == one);
    EXPECT_FALSE(half == three);
    EXPECT_EQ(picture("--size 160x120 --ply 4 --flight 0.5"), end);
    // Another game of the file.
    EXPECT_FALSE(picture("--size 160x120 --game 2 --ply 1") == one);
}

// Game numbers past 16 bits, and past the last game counted on from the first as Enter does.
TEST_F(SnapshotCommand, AnyGameOfALargeFile) {
    constexpr int GAMES = 40000;
    std::string many;
    for (int i = 1; i < GAMES; ++i) many += "[a]\n[b]\n[c]\n[d]\n[e]\n[f]\n[g]\n\n1. a4 1-0\n";
    const std::string last = sevenTags("last", "1-0") + "\n1. e4 d5 2. exd5 1-0\n";
    folder->write("many.pgn", many + last);
    folder->write("last.pgn", last);
    const Png wanted = picture("--size 160x120 --ply 3 --pgn last.pgn");
    EXPECT_EQ(picture("--size 160x120 --ply 3 --pgn many.pgn --game 40000"), wanted);
    EXPECT_FALSE(picture("--size 160x120 --ply 3 --pgn many.pgn --game 39999") == wanted);
    EXPECT_EQ(picture("--size 160x120 --ply 3 --pgn many.pgn --game 80000"), wanted);
    EXPECT_EQ(picture("--size 160x120 --ply 3 --pgn many.pgn --game 2147483647"),
              picture("--size 160x120 --ply 3 --pgn many.pgn --game 3647"));
}

// A time on the recording's timeline: the start pause, the first move in flight, the end.
TEST_F(SnapshotCommand, TimesFollowTheGame) {
    const Png start = picture("--size 160x120");
    EXPECT_EQ(picture("--size 160x120 --time 0"), start);
    EXPECT_EQ(picture("--size 160x120 --time 1100"), start); // still in the 1200 ms pause
    const Png flying = picture("--size 160x120 --time 1600");
    EXPECT_FALSE(flying == start);
    EXPECT_FALSE(flying == picture("--size 160x120 --ply 1"));
    EXPECT_EQ(picture("--size 160x120 --time 600000"), picture("--size 160x120 --ply 1000"));
}

TEST_F(SnapshotCommand, ViewOptionsChangeThePicture) {
    const Png start = picture("--size 160x120");
    for (const char* args : {"--table 0", "--shadow 0", "--shadow 1", "--tilt 60", "--distance 300",
                             "--height 20", "--spin 90"}) {
        EXPECT_FALSE(picture(std::string("--size 160x120 ") + args) == start) << args;
    }
}

// With the generated models and the shipped games of the build folder: at the start view the
// caption covers only the empty background above the table, at the sizes the configurator offers.
TEST_F(SnapshotCommand, TheCaptionLeavesTheSceneFreeAtTheStartView) {
    for (const char* size : {"640x480", "1024x768", "1280x1024", "1920x1080"}) {
        const std::string view = std::string("--size ") + size + " --ply 30";
        const Png plain = picture(view, BUILD_DIR);
        const Png captioned = picture(view + " --caption 1", BUILD_DIR);
        ASSERT_EQ(plain.rgb.size(), captioned.rgb.size()) << size;
        long changed = 0, overScene = 0;
        for (std::size_t i = 0; i + 2 < plain.rgb.size(); i += 3) {
            if (plain.rgb[i] == captioned.rgb[i] && plain.rgb[i + 1] == captioned.rgb[i + 1] &&
                plain.rgb[i + 2] == captioned.rgb[i + 2]) {
                continue;
            }
            ++changed;
            if (plain.rgb[i] != 0 || plain.rgb[i + 1] != 0 || plain.rgb[i + 2] != 0) ++overScene;
        }
        EXPECT_GT(changed, 1000) << size << ": no caption drawn";
        EXPECT_EQ(overScene, 0) << size;
    }
}

TEST_F(SnapshotCommand, MissingFilesFail) {
    EXPECT_EQ(run("--pgn missing.pgn out.png"), 1);
    std::filesystem::remove(folder->dir / sceneModelFiles[BOARD_MODEL]);
    EXPECT_EQ(run("out.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder->dir / "out.png"));
}

} // namespace
