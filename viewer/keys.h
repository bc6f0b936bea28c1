#pragma once
// The keyboard step of the main loop: held keys steer the view or start the next game.

#include "playback/view.h"
#include "viewer/keymap.h"

#include <cstdint>
#include <functional>
#include <mutex>

// One idle pass: at most one key acts (Escape is the loop's own business), then keyDelay counts
// down. `lock` is the playback lock: held while spinSpeed or spinning change and for the whole
// of `restart` (the Enter action).
void runKeyActions(ViewState& view, const std::uint8_t keyDown[KEY_COUNT], std::mutex& lock,
                   const std::function<void()>& restart);
