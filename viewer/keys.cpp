#include "viewer/keys.h"

#include "playback/millis.h"

#include <algorithm>

namespace {

constexpr std::int32_t ENTER_DELAY = passesAt75Hz(15);   // 200 ms
constexpr std::int32_t ARROW_DELAY = passesAt75Hz(2);    // 27 ms
constexpr std::int32_t REST_AT_ZERO = passesAt75Hz(500); // 6.7 s
constexpr std::int32_t TOGGLE_DELAY = passesAt75Hz(20);  // 267 ms
constexpr std::int32_t START_DELAY = passesAt75Hz(3);    // 40 ms

// A held key that moves the view moved one unit per pass at 75 passes a second; it keeps that
// pace in time. A pass late by more than this makes up only this much, so that a stall does not
// throw the camera across the scene.
constexpr std::int64_t UNITS_PER_SECOND = 75;
constexpr std::int32_t MOST_CAUGHT_UP = 250; // ms
constexpr std::int32_t MOST_UNITS = MOST_CAUGHT_UP * UNITS_PER_SECOND / 1000;
constexpr std::int32_t MOST_SPIN_STEPS = MOST_CAUGHT_UP / ARROW_DELAY;

bool reachedBy(std::int32_t readyAt, std::int32_t nowMs) {
    return millisBetween(readyAt, nowMs) >= 0;
}

int16 lowered(int16 value, int16 floor, int units) {
    return value > floor ? int16(std::max(value - units, int(floor))) : floor;
}
int16 raised(int16 value, int16 ceiling, int units) {
    return value < ceiling ? int16(std::min(value + units, int(ceiling))) : ceiling;
}

// The walk down the key table of one pass.
struct KeyWalk {
    KeyInput keys;
    std::int32_t nowMs;
    int lastKey; // the key of the run the last pass left going (ViewState::heldKey)

    // Whether the key of the row the walk has come to is down; a latched press is used up here.
    bool held(int key) {
        const bool down = keys.down[key] != 0 || keys.pressed[key] != 0;
        keys.pressed[key] = 0;
        return down;
    }
    void wait(ViewState& view, std::int32_t ms) const { view.keysReadyAt = nowMs + ms; }

    // The units a moving key owes at this pass: one as its run starts (so a tap moves one), then
    // those that fell due since, to the nearest.
    int unitsDue(ViewState& view, int key) const {
        view.heldKey = int16(key);
        if (lastKey != key) {
            view.heldFrom = nowMs;
            view.heldUnits = 0;
            return 1;
        }
        const std::int64_t elapsed = millisBetween(view.heldFrom, nowMs);
        const auto due = static_cast<std::int32_t>((elapsed * UNITS_PER_SECOND + 500) / 1000);
        const int owed = std::clamp(due - view.heldUnits, 0, MOST_UNITS);
        view.heldUnits = due;
        return owed;
    }
};

// Takes `steps` steps of the spin speed; false when it came to rest at exactly 0.0 on the way.
bool changeSpin(ViewState& view, std::mutex& lock, float step, int steps) {
    std::lock_guard<std::mutex> guard(lock);
    view.spinning = 1;
    for (int i = 0; i < steps; ++i) {
        float speed = view.spinSpeed + step;
        if (speed > 10.0f) speed = 10.0f;
        if (speed < -10.0f) speed = -10.0f;
        view.spinSpeed = speed;
        if (speed == 0.0f) return false;
    }
    return true;
}

// A held arrow steps every 27 ms from its first step on, so a slow pass takes the steps that fell
// due since the last. A speed that comes to rest at exactly 0.0 keeps the arrows quiet for a
// while, so that a held arrow key stops there instead of running through; the other keys wait
// as after any step.
void spinSteps(ViewState& view, const KeyWalk& walk, std::mutex& lock, int key, float step) {
    std::int32_t beats = 1;
    std::int32_t from = walk.nowMs;
    if (walk.lastKey == key) {
        from = view.keysReadyAt; // the step due then
        beats = 1 + millisBetween(from, walk.nowMs) / ARROW_DELAY;
    }
    view.heldKey = int16(key);
    if (changeSpin(view, lock, step, std::min(beats, MOST_SPIN_STEPS))) {
        view.keysReadyAt = from + beats * ARROW_DELAY;
        return;
    }
    walk.wait(view, ARROW_DELAY);
    view.arrowsReadyAt = walk.nowMs + REST_AT_ZERO;
    view.heldKey = 0;
}

// Runs a command of the keys for watching under the lock; false when it is not wired.
bool runLocked(std::mutex& lock, const std::function<void()>& command) {
    if (!command) return false;
    std::lock_guard<std::mutex> guard(lock);
    command();
    return true;
}

bool applyFirstKey(ViewState& view, KeyWalk& walk, std::mutex& lock,
                   const std::function<void()>& restart, const WatchCommands& watch) {
    const bool ready = reachedBy(view.keysReadyAt, walk.nowMs); // the waiting rows act only then
    const bool arrowsReady = ready && reachedBy(view.arrowsReadyAt, walk.nowMs);
    if (walk.held(KEY_ENTER) && ready) {
        {
            std::lock_guard<std::mutex> guard(lock);
            restart();
        }
        walk.wait(view, ENTER_DELAY);
        return true;
    }
    if (walk.held(KEY_SPACE) && ready) {
        std::lock_guard<std::mutex> guard(lock);
        view.spinSpeed = 0.0f;
        return true;
    }
    if (walk.held(KEY_ADD)) {
        view.distance = lowered(view.distance, 1, walk.unitsDue(view, KEY_ADD));
        return true;
    }
    if (walk.held(KEY_SUBTRACT)) {
        view.distance = raised(view.distance, 500, walk.unitsDue(view, KEY_SUBTRACT));
        return true;
    }
    if (walk.held(KEY_UP)) {
        view.tilt = lowered(view.tilt, 0, walk.unitsDue(view, KEY_UP));
        return true;
    }
    if (walk.held(KEY_DOWN)) {
        view.tilt = raised(view.tilt, 90, walk.unitsDue(view, KEY_DOWN));
        return true;
    }
    if (walk.held(KEY_RIGHT)) {
        if (arrowsReady) {
            spinSteps(view, walk, lock, KEY_RIGHT, 0.1f);
            return true;
        }
        if (walk.lastKey == KEY_RIGHT) view.heldKey = KEY_RIGHT; // its run waits for the next step
    }
    if (walk.held(KEY_LEFT)) {
        if (arrowsReady) {
            spinSteps(view, walk, lock, KEY_LEFT, -0.1f);
            return true;
        }
        if (walk.lastKey == KEY_LEFT) view.heldKey = KEY_LEFT; // its run waits for the next step
    }
    if (walk.held(KEY_Z)) {
        view.height = lowered(view.height, 0, walk.unitsDue(view, KEY_Z));
        return true;
    }
    if (walk.held(KEY_A)) {
        view.height = raised(view.height, 100, walk.unitsDue(view, KEY_A));
        return true;
    }
    if (walk.held(KEY_R) && ready) {
        std::lock_guard<std::mutex> guard(lock);
        view.spinning = 0; // the timer turns the view back to the front
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    if (walk.held(KEY_S) && ready) {
        view.shadowMode = view.shadowMode + 1 > 2 ? int16(0) : int16(view.shadowMode + 1);
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    if (walk.held(KEY_T) && ready) {
        view.showTable = view.showTable == 0 ? int16(1) : int16(0);
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    // The keys for watching.
    if (walk.held(KEY_P) && ready && runLocked(lock, watch.togglePause)) {
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    if (walk.held(KEY_PAGE_UP) && ready && watch.scalePace &&
        runLocked(lock, [&] { watch.scalePace(2.0); })) {
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    if (walk.held(KEY_PAGE_DOWN) && ready && watch.scalePace &&
        runLocked(lock, [&] { watch.scalePace(0.5); })) {
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    if (walk.held(KEY_BACKSPACE) && ready && runLocked(lock, watch.previousGame)) {
        walk.wait(view, ENTER_DELAY);
        return true;
    }
    if (walk.held(KEY_HOME) && ready && runLocked(lock, watch.replayGame)) {
        walk.wait(view, ENTER_DELAY);
        return true;
    }
    if (walk.held(KEY_I) && ready) {
        view.showCaption = view.showCaption == 0 ? int16(1) : int16(0);
        walk.wait(view, TOGGLE_DELAY);
        return true;
    }
    return false;
}

} // namespace

void startKeyDelay(ViewState& view, std::int32_t nowMs) {
    view.keysReadyAt = nowMs + START_DELAY;
}

void runKeyActions(ViewState& view, KeyInput keys, std::int32_t nowMs, std::mutex& lock,
                   const std::function<void()>& restart, const WatchCommands& watch) {
    KeyWalk walk{keys, nowMs, view.heldKey};
    view.heldKey = 0; // a run goes on only while its key acts (or an arrow waits) in every pass
    // F1, F5 and F6 held freeze the keys; the delays run on in time.
    const bool frozen = walk.held(KEY_F1) | walk.held(KEY_F5) | walk.held(KEY_F6);
    if (!frozen) applyFirstKey(view, walk, lock, restart, watch);
}
