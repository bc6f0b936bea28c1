/*
 * Tests the overlay and the key commands for watching a playback. One test hides the font folders
 * through the environment and draws three frames; the other opens a small game file, restarts the
 * playback and runs the commands in a row, so that its checks build on the pace or game number the
 * previous command left.
 */
#include "viewer/watching.h"

#include "playback/restart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Environment variables set for one test and put back afterwards.
struct ScopedEnvironment {
    // A nullopt marks a variable that was unset, so that the destructor removes it rather than
    // leaving an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied before setenv, which may invalidate the pointer getenv returned.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        // Undone backwards, so that a name set twice ends at its first, original value.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }
};

TEST(Watching, WithoutTheFontsTheCaptionStaysOffAndSaysSoOnce) {
    const fs::path empty = fs::temp_directory_path() / "no-fonts-here";
    fs::create_directories(empty);
    ScopedEnvironment environment;
    environment.set("HOME", empty.c_str());
    environment.set("XDG_DATA_HOME", empty.c_str());
    environment.set("XDG_DATA_DIRS", empty.c_str());

    auto playback = std::make_unique<Playback>();
    playback->view.showCaption = 1;
    WatchScreen screen;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) drawWatchOverlay(screen, *playback, 1024, 768);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(screen.fontsReady);
    EXPECT_NE(told.find("fonts-dejavu-core"), std::string::npos) << told;
    // The first and last occurrence coincide, so the package is named once in three frames.
    EXPECT_EQ(told.find("fonts-dejavu-core"), told.rfind("fonts-dejavu-core")) << told;
    closeWatchScreen(screen);
    fs::remove_all(empty);
}

// The commands the keys run, on a playback of three games.
TEST(Watching, TheCommandsDriveThePlayback) {
    const fs::path dir = fs::temp_directory_path() / "watching-commands";
    fs::create_directories(dir);
    std::ofstream(dir / "games.pgn")
        << "[Event \"E\"]\n[Site \"S\"]\n[Date \"D\"]\n[Round \"1\"]\n[White \"A\"]\n[Black "
           "\"B\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n"
        << "[Event \"E\"]\n[Site \"S\"]\n[Date \"D\"]\n[Round \"2\"]\n[White \"C\"]\n[Black "
           "\"D\"]\n[Result \"1-0\"]\n\n1. d4 1-0\n\n";
    auto playback = std::make_unique<Playback>();
    Playback& p = *playback;
    p.clock.manual = true;
    p.library.fileName = (dir / "games.pgn").string();
    p.library.logFileName = (dir / "log.txt").string();
    p.library.resumeFileName = (dir / "resume").string();
    ASSERT_TRUE(openLibrary(p.library, p.record, p.board));
    restartPlayback(p);

    const WatchCommands commands = watchCommandsFor(p);
    commands.togglePause();
    EXPECT_TRUE(p.pace.paused);
    commands.togglePause();
    EXPECT_FALSE(p.pace.paused);
    for (int i = 0; i < 5; ++i) commands.scalePace(2);
    // Five doublings are a factor of 32 if nothing stops them; the pace halts at FASTEST_PACE, and
    // the next halving counts from that limit, not from the product.
    EXPECT_EQ(p.pace.factor, FASTEST_PACE);
    commands.scalePace(0.5);
    EXPECT_EQ(p.pace.factor, FASTEST_PACE / 2);
    // Stepping back after the restart lands on game 2, replaying keeps it, and a second step back
    // lands on game 1.
    commands.previousGame();
    EXPECT_EQ(p.record.gameNumber, 2);
    commands.replayGame();
    EXPECT_EQ(p.record.gameNumber, 2);
    commands.previousGame();
    EXPECT_EQ(p.record.gameNumber, 1);
    closeLibrary(p.library, p.board);
    fs::remove_all(dir);
}

} // namespace
