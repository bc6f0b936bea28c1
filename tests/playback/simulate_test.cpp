/*
 * Steps a small game forward with simulatedStep on the manual clock and checks how far each call
 * moves time and when it reports a landing. A helper builds the started game directly from move
 * words, without a library or file.
 */
#include "playback/simulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A started game of the given words, as restartPlayback leaves it (1200 ms pause).
std::unique_ptr<Playback> startedGame(std::initializer_list<const char*> words) {
    // The manual clock is left at its initial 0, so its later value is the time the steps used.
    auto p = std::make_unique<Playback>();
    p->clock.manual = true;
    p->board.moveTexts.assign(words.size(), MoveSlot{});
    int slot = 0;
    for (const char* word : words) std::strncpy(p->board.moveTexts[slot++].data(), word, MAX_WORD);
    p->board.loadedSlots = static_cast<int32>(words.size());
    // The words must outlast this reset, since the game is played from them afterwards.
    resetBoard(p->board);
    p->animation.settleMs = 1200;
    beginMoveAnimation(p->board, p->animation, p->clock, p->pace);
    return p;
}

TEST(SimulatedStep, UsesUpAPauseInOneStepWithoutMoving) {
    auto p = startedGame({"e4", "1-0"});
    const float z = p->animation.z;
    // The step asks for 10 ms but runs through the whole 1200 ms pause; it returns false because
    // nothing landed.
    EXPECT_FALSE(simulatedStep(*p, 10));
    EXPECT_EQ(p->clock.manualMs.load(), 1200);
    EXPECT_EQ(p->animation.settleMs, 0);
    EXPECT_EQ(p->animation.z, z);
}

TEST(SimulatedStep, UsesUpAPauseInOneStepAtAnyPace) {
    for (double pace : {0.125, 0.5, 2.0, 8.0}) {
        auto p = startedGame({"e4", "1-0"});
        setPaceFactor(p->pace, pace, 0);
        EXPECT_FALSE(simulatedStep(*p, 10));
        EXPECT_LE(p->animation.settleMs, 0) << pace;
        // The pause is playback time: at pace 0.125 it takes 9600 ms of the clock, at 8 only 150.
        EXPECT_EQ(p->clock.manualMs.load(), static_cast<int>(std::ceil(1200 / pace))) << pace;
    }
}

TEST(SimulatedStep, ReportsEachLandingOnceWhateverTheStepSize) {
    for (std::int32_t stepMs : {1, 10, 50}) {
        auto p = startedGame({"e4", "e5", "Nf3", "1-0"});
        int landings = 0;
        for (int steps = 0; p->board.gameOver == 0 && steps < 100000; ++steps)
            landings += simulatedStep(*p, stepMs) ? 1 : 0;
        // The fourth word is the result, which ends the game without a landing.
        EXPECT_EQ(landings, 3) << stepMs << " ms steps";
        EXPECT_EQ(p->board.squares[squareIndex(5, 5)], 'n') << stepMs << " ms steps"; // f3
        EXPECT_EQ(p->board.squares[squareIndex(3, 4)], 'P') << stepMs << " ms steps"; // e5
    }
}

} // namespace
