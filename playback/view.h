#pragma once
// Camera and display state.

#include "chess/types.h"

// One instance, program-wide. spinAngle is written by the timer thread (spinView) under the
// playback lock; spinSpeed and spinning by the main thread's key step under the same lock; every
// other field is main-thread only.
struct ViewState {
    int16 distance = 200;   // 1..500; eye at (0, 0, distance)
    int16 tilt = 32;        // degrees, 0..90, about the X axis
    int16 height = 0;       // scene units, 0..100; the scene is moved down by it
    float spinAngle = 0.0f; // degrees, 0..360, about the Y axis
    float spinSpeed = 0.0f; // -10..10; spinAngle changes by spinSpeed * 0.1 per tick
    int16 spinning = 0;     // 1: spin by spinSpeed; 0: turn back to the front
    int16 showTable = 1;    // 1: table and clock drawn
    int16 shadowMode = 2;   // 0 none, 1 opaque black, 2 half-transparent
    int16 showCaption = 0;  // 1: the game's caption drawn over the scene (key I)
    // The key delays are moments of the millisecond clock, so they last as long at any frame rate.
    std::int32_t keysReadyAt = 40;  // ms reading from which the waiting keys act; 40 at start
    std::int32_t arrowsReadyAt = 0; // ms reading from which Left and Right act after a rest at 0.0
    // A held key that moves the view keeps its pace in time: this run of one key's actions, so a
    // slow pass catches up on the units (or arrow steps) that fell due since the last one.
    int16 heldKey = 0;          // key code of the run; 0 when the last pass ended none
    std::int32_t heldFrom = 0;  // ms reading of the run's first unit
    std::int32_t heldUnits = 0; // units moved since that first unit
};

void spinView(ViewState& view);
