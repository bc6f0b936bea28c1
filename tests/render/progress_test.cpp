// The start-up pass's progress bar: when it is drawn, and what a frame taken during a slow pass
// shows. The pass reads a real file; its speed comes from the manual clock.

#include "render/progress.h"
#include "tests/render/scene_support.h"

#include <GL/gl.h>

#include <utility>
#include <vector>

namespace {

struct DueCase {
    std::int32_t elapsedMs;
    double fraction;
    bool due;
};

TEST(ProgressBar, DueOnceThePassLooksLongerThanAThirdOfASecond) {
    const DueCase cases[] = {
        {50, 0.01, false},  // too early to judge
        {99, 0.0, false},   // still too early
        {100, 0.5, false},  // 200 ms in all
        {100, 0.29, true},  // about 345 ms in all
        {200, 0.7, false},  // about 286 ms in all
        {200, 0.5, true},   // 400 ms in all
        {1000, 0.99, true}, // long already
        {150, 0.0, true},   // nothing read yet after 150 ms
    };
    for (const DueCase& c : cases) {
        MilliClock clock;
        clock.manual = true;
        clock.manualMs = -20; // across the wrap of the reading
        ProgressBar bar;
        EXPECT_FALSE(progressDue(bar, clock, 0.0)); // the first report starts the watch
        clock.manualMs += c.elapsedMs;
        EXPECT_EQ(progressDue(bar, clock, c.fraction), c.due)
            << c.elapsedMs << " ms, " << c.fraction;
        // Once up, the bar stays up to the end.
        if (c.due) {
            EXPECT_TRUE(progressDue(bar, clock, 1.0));
        }
    }
}

class ProgressFrames : public ::testing::Test {
  protected:
    std::unique_ptr<Playback> playback = std::make_unique<Playback>();
    std::unique_ptr<TempGameFolder> folder;

    void SetUp() override {
        REQUIRE_GL();
        folder = std::make_unique<TempGameFolder>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string games;
        while (games.size() < 4'500'000)
            games += sevenTags("G", "1-0") + "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n";
        useGameFile(*playback, *folder, folder->write("games.pgn", games));
        playback->clock.manual = true;
    }

    // The pass with each report `reportMs` after the one before; the frames drawn, with the
    // fraction each showed.
    std::vector<std::pair<double, Frame>> pass(std::int32_t reportMs) {
        ProgressBar bar;
        std::vector<std::pair<double, Frame>> frames;
        openLibrary(playback->library, playback->record, playback->board, [&](double fraction) {
            playback->clock.manualMs += reportMs;
            if (progressDue(bar, playback->clock, fraction)) {
                drawProgressBar(GL_TEST_WIDTH, GL_TEST_HEIGHT, fraction);
                glFinish();
                frames.emplace_back(fraction, grabFrame());
            }
            return true;
        });
        return frames;
    }
};

TEST_F(ProgressFrames, ASlowPassShowsTheFractionRead) {
    // 80 ms a MiB: the pass would take about a third of a second and more.
    const auto frames = pass(80);
    ASSERT_GE(frames.size(), 2u);
    double last = -1;
    for (const auto& [fraction, frame] : frames) {
        EXPECT_GT(fraction, last);
        last = fraction;
        const int y = GL_TEST_HEIGHT / 2;
        int lit = 0, track = 0, other = 0;
        for (int x = 0; x < GL_TEST_WIDTH; ++x) {
            const Pixel p = frame.at(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++lit;
            else if (p[0] > 40 && p[0] < 90)
                ++track;
            else
                ++other;
        }
        const double width = 0.6 * GL_TEST_WIDTH;
        EXPECT_NEAR(lit, fraction * width, 2) << fraction;
        EXPECT_NEAR(lit + track, width, 2) << fraction;
        // Above and below the bar the frame is black.
        EXPECT_THAT(frame.at(GL_TEST_WIDTH / 2, GL_TEST_HEIGHT / 4), NearPixel(Pixel{0, 0, 0}, 0));
        EXPECT_THAT(frame.at(GL_TEST_WIDTH / 2, 3 * GL_TEST_HEIGHT / 4),
                    NearPixel(Pixel{0, 0, 0}, 0));
    }
    EXPECT_GT(playback->library.gameCount, 30'000);
}

TEST_F(ProgressFrames, AQuickPassDrawsNothing) {
    EXPECT_TRUE(pass(5).empty());
    EXPECT_GT(playback->library.gameCount, 30'000);
}

TEST_F(ProgressFrames, StoppingThePassLeavesAnEmptyLibrary) {
    int reports = 0;
    EXPECT_FALSE(openLibrary(playback->library, playback->record, playback->board,
                             [&](double) { return ++reports < 3; }));
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(playback->library.stopped);
    EXPECT_EQ(playback->library.gameCount, 0);
    EXPECT_EQ(playback->library.moveCounts, std::vector<int16>{0});
}

} // namespace
