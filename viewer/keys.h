#pragma once
// The keyboard step of the main loop: held keys steer the view or start the next game.

#include "playback/view.h"
#include "viewer/keymap.h"

#include <cstdint>
#include <functional>
#include <mutex>

// Key delays were first tuned as counts of idle passes at the 75 passes a second of the default
// mode; they are kept as those lengths of time (15 passes = 200 ms).
constexpr std::int32_t passesAt75Hz(int passes) {
    return static_cast<std::int32_t>((passes * 1000 + 37) / 75);
}

// The keys of one idle pass. A press is latched in `pressed` (by handleWindowMessage) so that a
// tap shorter than a pass still counts: the key counts as down until the key step has reached
// its row once, whether the row then acted or was waiting.
struct KeyInput {
    const std::uint8_t* down; // KEY_COUNT entries: 1 while held
    std::uint8_t* pressed;    // KEY_COUNT entries: 1 from a press until its row was reached
};

// Starts the short delay of the first passes (three passes), from `nowMs`.
void startKeyDelay(ViewState& view, std::int32_t nowMs);

// One idle pass at clock reading `nowMs`: at most one key acts (Escape is the loop's own
// business). `lock` is the playback lock: held while spinSpeed or spinning change and for the
// whole of `restart` (the Enter action).
void runKeyActions(ViewState& view, KeyInput keys, std::int32_t nowMs, std::mutex& lock,
                   const std::function<void()>& restart);
