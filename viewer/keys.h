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

// What the keys for watching act on, in the rows after T; the program wires in the playback,
// tests their own stand-ins. A command left empty leaves its key without an action. Each runs
// under the playback lock.
struct WatchCommands {
    std::function<void()> togglePause;     // P
    std::function<void(double)> scalePace; // PageUp (2), PageDown (0.5): the factor to apply
    std::function<void()> previousGame;    // Backspace
    std::function<void()> replayGame;      // Home: this game from its start
};

// Starts the short delay of the first passes (three passes), from `nowMs`.
void startKeyDelay(ViewState& view, std::int32_t nowMs);

// One idle pass at clock reading `nowMs`: at most one key acts (Escape is the loop's own
// business); a held key that moves the view makes up in it what fell due since the last pass.
// `lock` is the playback lock: held while spinSpeed or spinning change and for the whole of
// `restart` (the Enter action) and of each of `watch`'s commands. After the table's T come P,
// PageUp, PageDown, Backspace, Home (`watch`) and I (ViewState::showCaption, main thread only);
// each waits like Enter (Backspace, Home) or like S and T (the others).
void runKeyActions(ViewState& view, KeyInput keys, std::int32_t nowMs, std::mutex& lock,
                   const std::function<void()>& restart,
                   const WatchCommands& watch = WatchCommands{});
