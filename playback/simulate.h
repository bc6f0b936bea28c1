#pragma once
// Playback against the manual clock, for tools and tests that replay games without a screen.

#include "playback/playback.h"

// One timer step after moving the manual clock on: by the whole pause while one runs (a pause is
// used up in one step, at any pace), otherwise by `motionStepMs`. While the pace is paused
// nothing moves. The motion follows elapsed time, so coarse
// steps land every move where 1 ms steps do. True when the step took the next half-move or the
// result word (the side to move changed).
bool simulatedStep(Playback& playback, std::int32_t motionStepMs);
