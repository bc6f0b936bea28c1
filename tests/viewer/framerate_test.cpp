#include "viewer/framerate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

double rateOf(std::int64_t start, const std::vector<std::int64_t>& frameSeconds) {
    FrameRate rate;
    startFrameRate(rate, start);
    for (std::int64_t second : frameSeconds) countFrame(rate, second);
    return averageFrameRate(rate);
}

TEST(FrameRate, CountsTheWholeSecondsBetweenTheFirstAndLastBoundary) {
    // 100: partial first second, not counted. The frame at 101 that starts the counting is
    // left out; the two after it are second 101's; second 102 has three; 103 is still open.
    EXPECT_DOUBLE_EQ(rateOf(100, {100, 100, 101, 101, 101, 102, 102, 102, 103}), 2.5);
}

TEST(FrameRate, SteadyRateComesOutExactly) {
    std::vector<std::int64_t> seconds;
    for (std::int64_t s = 50; s <= 60; ++s)
        for (int i = 0; i < 30; ++i) seconds.push_back(s);
    // Second 51 loses the frame that starts the counting.
    double expected = (29.0 + 30.0 * 8) / 9.0;
    EXPECT_DOUBLE_EQ(rateOf(50, seconds), expected);
}

TEST(FrameRate, FewerThanTwoBoundariesGiveZero) {
    EXPECT_EQ(rateOf(100, {}), 0.0);
    EXPECT_EQ(rateOf(100, {100, 100, 100}), 0.0);
    EXPECT_EQ(rateOf(100, {100, 101, 101, 101}), 0.0);
}

TEST(FrameRate, SkippedSecondsCountAsSecondsWithoutFrames) {
    // Boundaries at 101 and 104: frames of 101..103 over three seconds.
    EXPECT_DOUBLE_EQ(rateOf(100, {101, 101, 101, 101, 104}), 1.0);
}

TEST(FrameRate, LineIsSixDecimalsWithCarriageReturnAndLineFeed) {
    EXPECT_EQ(frameRateLine(0.0), "FPS: 0.000000\r\n");
    EXPECT_EQ(frameRateLine(59.9375), "FPS: 59.937500\r\n");
    EXPECT_EQ(frameRateLine(1234.5), "FPS: 1234.500000\r\n");
}

TEST(FrameRate, AppendKeepsEarlierLines) {
    auto path = std::filesystem::temp_directory_path() /
                ("viewer_fps_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ".txt");
    std::filesystem::remove(path);
    ASSERT_TRUE(appendFrameRate(path.c_str(), 2.5));
    ASSERT_TRUE(appendFrameRate(path.c_str(), 0.0));
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "FPS: 2.500000\r\nFPS: 0.000000\r\n");
    std::filesystem::remove(path);
}

TEST(FrameRate, UnopenableFileIsNotAnError) {
    EXPECT_FALSE(appendFrameRate("/nonexistent-folder/fps.txt", 1.0));
}

} // namespace
