// The recording's timeline: frame times on the simulated clock, the plan of games with their
// pauses and holds, the pace, and copies of the playback that agree whatever frames they draw.

#include "recording/timeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

std::string tags() {
    return "[Event \"?\"]\n[Site \"?\"]\n[Date \"?\"]\n[Round \"?\"]\n[White \"A\"]\n"
           "[Black \"B\"]\n[Result \"1-0\"]\n\n";
}

class Timeline : public ::testing::Test {
  protected:
    std::filesystem::path file;
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("timeline_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pgn");
    }
    void TearDown() override { std::filesystem::remove(file); }
    void games(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::unique_ptr<Playback> started(int firstGame = 1, double pace = 1) {
        auto p = std::make_unique<Playback>();
        EXPECT_TRUE(openRecordingPlayback(*p, file.string()));
        startRecording(*p, firstGame, pace);
        return p;
    }
    RecordingPlan plan(int games, double pace = 1) {
        RecordingPlan result;
        auto p = started(1, pace);
        EXPECT_TRUE(planRecording(*p, games, 3600000, result));
        return result;
    }
};

// Travel times of the move table: two squares straight 833 ms, one square 714 ms; each lands one
// step early. The limit is a few ms for the landing rule and the rounding of the pauses.
constexpr double SLACK_MS = 3;

TEST(FrameTimes, FollowTheFrameRateAndCoverTheRecording) {
    for (int fps : {30, 60}) {
        for (std::int64_t k = 0; k < 5 * fps; ++k) {
            const double exact = k * 1000.0 / fps;
            EXPECT_LE(frameTimeMs(k, fps), exact) << fps << " fps, frame " << k;
            EXPECT_GT(frameTimeMs(k, fps), exact - 1) << fps << " fps, frame " << k;
        }
        for (std::int32_t end : {1, 999, 1000, 1001, 6266, 123457}) {
            const double seconds = static_cast<double>(framesFor(end, fps)) / fps;
            EXPECT_GE(seconds * 1000, end) << fps << " fps, " << end << " ms";
            EXPECT_LT(seconds * 1000, end + 1000.0 / fps) << fps << " fps, " << end << " ms";
        }
    }
}

TEST_F(Timeline, OneGameLastsItsPausesTravelsAndTheHold) {
    games(tags() + "1. e4 e5 1-0\n");
    const RecordingPlan p = plan(1);
    EXPECT_TRUE(p.restartMs.empty());
    EXPECT_NEAR(p.endMs, 1200 + 833 + 400 + 833 + FINAL_HOLD_MS, SLACK_MS);
}

TEST_F(Timeline, TheNextGameStartsAfterTheHoldWithItsOwnPause) {
    games(tags() + "1. e4 1-0\n\n" + tags() + "1. a3 1-0\n");
    const RecordingPlan p = plan(2);
    ASSERT_EQ(p.restartMs.size(), 1u);
    EXPECT_NEAR(p.restartMs[0], 1200 + 833 + FINAL_HOLD_MS, SLACK_MS);
    EXPECT_NEAR(p.endMs, p.restartMs[0] + 1200 + 714 + FINAL_HOLD_MS, SLACK_MS);

    auto playback = started();
    RecordingCursor cursor;
    advanceRecording(*playback, p, cursor, p.restartMs[0] - 1);
    EXPECT_EQ(playback->record.gameNumber, 1);
    EXPECT_NE(playback->board.gameOver, 0); // the final position is held
    advanceRecording(*playback, p, cursor, p.restartMs[0] + 1190);
    EXPECT_EQ(playback->record.gameNumber, 2);
    EXPECT_EQ(playback->board.gameOver, 0);
    EXPECT_EQ(playback->animation.z, playback->animation.startZ); // still in its pause
    advanceRecording(*playback, p, cursor, p.restartMs[0] + 1200 + 714 + 10);
    EXPECT_EQ(playback->board.squares[squareIndex(5, 0)], 'p'); // a3
}

TEST_F(Timeline, StartsAtTheAskedGame) {
    games(tags() + "1. e4 1-0\n\n" + tags() + "1. a3 a6 1-0\n");
    auto p = started(2);
    EXPECT_EQ(p->record.gameNumber, 2);
    RecordingPlan result;
    ASSERT_TRUE(planRecording(*p, 1, 3600000, result));
    EXPECT_NEAR(result.endMs, 1200 + 714 + 400 + 714 + FINAL_HOLD_MS, SLACK_MS);
}

TEST_F(Timeline, PaceScalesTheMovesAndPausesButNotTheHold) {
    games(tags() + "1. e4 e5 1-0\n");
    for (double pace : {0.125, 0.5, 2.0, 8.0}) {
        const RecordingPlan p = plan(1, pace);
        EXPECT_NEAR(p.endMs, (1200 + 833 + 400 + 833) / pace + FINAL_HOLD_MS, SLACK_MS + 1)
            << "pace " << pace;
    }
}

TEST_F(Timeline, TooLongARecordingIsRefused) {
    games(tags() + "1. e4 e5 1-0\n");
    auto p = started();
    RecordingPlan result;
    EXPECT_FALSE(planRecording(*p, 1, 5000, result));
}

// A worker of five draws every fifth frame; one that draws all of them must show the same at
// each of those frames: board, piece in flight, clock faces and spin, at any pace.
TEST_F(Timeline, CopiesAgreeWhateverFramesTheyDraw) {
    games(tags() + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n");
    for (double pace : {1.0, 0.125, 8.0}) {
        const RecordingPlan p = plan(1, pace);
        auto every = started(1, pace);
        auto fifth = started(1, pace);
        for (Playback* copy : {every.get(), fifth.get()}) {
            copy->view.spinning = 1;
            copy->view.spinSpeed = 0.3f;
        }
        RecordingCursor a, b;
        const std::int64_t frames = framesFor(p.endMs, 30);
        for (std::int64_t k = 0; k < frames; ++k) {
            advanceRecording(*every, p, a, frameTimeMs(k, 30));
            if (k % 5 != 3) continue;
            advanceRecording(*fifth, p, b, frameTimeMs(k, 30));
            ASSERT_EQ(std::memcmp(every->board.squares, fifth->board.squares, SQUARE_COUNT), 0)
                << k << ", pace " << pace;
            ASSERT_EQ(every->animation.x, fifth->animation.x) << k << ", pace " << pace;
            ASSERT_EQ(every->animation.z, fifth->animation.z) << k << ", pace " << pace;
            ASSERT_EQ(every->animation.height, fifth->animation.height) << k << ", pace " << pace;
            ASSERT_EQ(every->chessClock.whiteMillis, fifth->chessClock.whiteMillis)
                << k << ", pace " << pace;
            ASSERT_EQ(every->chessClock.blackMillis, fifth->chessClock.blackMillis)
                << k << ", pace " << pace;
            ASSERT_EQ(every->view.spinAngle, fifth->view.spinAngle) << k << ", pace " << pace;
        }
        EXPECT_NE(every->board.gameOver, 0) << "pace " << pace;
        EXPECT_GT(every->chessClock.blackMillis, 0) << "pace " << pace;
    }
}

// The time both faces have charged: the game is far shorter than a minute.
float charged(const ChessClock& c) {
    return c.whiteMillis + c.blackMillis;
}

// The faces move at the frames only, as in the viewer, and on game time: a stretch of video
// charges the pace times its length.
TEST_F(Timeline, ClockFacesRunOnGameTimeAtTheFrames) {
    games(tags() + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n");
    for (double pace : {0.125, 0.5, 1.0, 2.0, 8.0}) {
        const RecordingPlan p = plan(1, pace);
        auto playback = started(1, pace);
        RecordingCursor cursor;
        const ChessClock& c = playback->chessClock;
        // Past white's first landing (about 2 s of game time): the faces run.
        const auto k = static_cast<std::int64_t>(std::ceil(2500 / pace * 30 / 1000));
        const std::int32_t from = frameTimeMs(k, 30), to = frameTimeMs(k + 6, 30);
        advanceRecording(*playback, p, cursor, from);
        const float atFrame = charged(c);
        EXPECT_GT(atFrame, 0) << "pace " << pace;
        advanceRecording(*playback, p, cursor, from + 20);
        EXPECT_EQ(charged(c), atFrame) << "between frames, pace " << pace;
        advanceRecording(*playback, p, cursor, to);
        // Game time is the clock's ms times the pace, rounded down.
        EXPECT_EQ(charged(c) - atFrame, std::floor(to * pace) - std::floor(from * pace))
            << "six frames later, pace " << pace;
    }
}

// At every pace each move lands with the faces where they stand at pace 1, up to two frames'
// worth of game time at either pace: the faces start charging at the frame before the first
// landing and are read at the frame after each landing.
TEST_F(Timeline, TheFacesAtEachLandingAreThoseAtPaceOne) {
    games(tags() + "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n");
    auto atLandings = [&](double pace) {
        const RecordingPlan p = plan(1, pace);
        auto playback = started(1, pace);
        RecordingCursor cursor;
        std::vector<float> faces;
        std::int32_t slot = slotInFlight(playback->board);
        for (std::int64_t k = 0; k < framesFor(p.endMs, 30); ++k) {
            advanceRecording(*playback, p, cursor, frameTimeMs(k, 30));
            if (slotInFlight(playback->board) == slot) continue;
            slot = slotInFlight(playback->board);
            faces.push_back(charged(playback->chessClock));
        }
        return faces;
    };
    const std::vector<float> one = atLandings(1);
    ASSERT_EQ(one.size(), 6u); // the six moves
    EXPECT_GT(one.back(), 5000);
    for (double pace : {0.125, 0.25, 0.5, 2.0, 4.0, 8.0}) {
        const std::vector<float> paced = atLandings(pace);
        ASSERT_EQ(paced.size(), one.size()) << "pace " << pace;
        const double frameMs = 1000.0 / 30;
        for (std::size_t i = 0; i < one.size(); ++i) {
            EXPECT_NEAR(paced[i], one[i], 2 * (pace + 1) * frameMs)
                << "landing " << i << ", pace " << pace;
        }
    }
}

} // namespace
