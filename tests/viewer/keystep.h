#pragma once
// The key step of one idle pass, driven by the tests with a hand-set clock.

#include "viewer/keys.h"

#include <cstdint>
#include <mutex>

// A key step driven by a hand-set clock: `now` is the reading of the next pass.
struct KeyStep {
    ViewState view;
    std::uint8_t keyDown[KEY_COUNT] = {};
    std::uint8_t keyPressed[KEY_COUNT] = {};
    std::mutex lock;
    int restarts = 0;
    std::int32_t now = 1000;
    WatchCommands watch; // the keys for watching: none wired unless a test wires them

    KeyStep() { view.keysReadyAt = now; }
    void pass() {
        runKeyActions(
            view, KeyInput{keyDown, keyPressed}, now, lock, [this] { ++restarts; }, watch);
    }
    void passAfter(std::int32_t ms) {
        now += ms;
        pass();
    }
    void hold(int key) {
        keyDown[key] = 1;
        keyPressed[key] = 1;
    }
    void release(int key) { keyDown[key] = 0; }
    void tap(int key) { keyPressed[key] = 1; } // down and up again between two passes
    // Whether a key acted since the view was `before` and `restartsBefore` restarts had run.
    bool actedSince(const ViewState& before, int restartsBefore) const {
        return restarts != restartsBefore || view.spinSpeed != before.spinSpeed ||
               view.spinning != before.spinning || view.tilt != before.tilt ||
               view.shadowMode != before.shadowMode || view.showTable != before.showTable;
    }
};
