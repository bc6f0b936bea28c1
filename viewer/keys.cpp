#include "viewer/keys.h"

#include "playback/millis.h"

namespace {

constexpr std::int32_t ENTER_DELAY = passesAt75Hz(15);   // 200 ms
constexpr std::int32_t ARROW_DELAY = passesAt75Hz(2);    // 27 ms
constexpr std::int32_t REST_AT_ZERO = passesAt75Hz(500); // 6.7 s
constexpr std::int32_t TOGGLE_DELAY = passesAt75Hz(20);  // 267 ms
constexpr std::int32_t START_DELAY = passesAt75Hz(3);    // 40 ms

bool reachedBy(std::int32_t readyAt, std::int32_t nowMs) {
    return millisBetween(readyAt, nowMs) >= 0;
}

int16 lowered(int16 value, int16 floor) {
    return value > floor ? int16(value - 1) : floor;
}
int16 raised(int16 value, int16 ceiling) {
    return value < ceiling ? int16(value + 1) : ceiling;
}

// The walk down the key table of one pass.
struct KeyWalk {
    KeyInput keys;
    std::int32_t nowMs;

    // Whether the key of the row the walk has come to is down; a latched press is used up here.
    bool held(int key) {
        const bool down = keys.down[key] != 0 || keys.pressed[key] != 0;
        keys.pressed[key] = 0;
        return down;
    }
    void wait(ViewState& view, std::int32_t ms) const { view.keysReadyAt = nowMs + ms; }
};

// A speed that comes to rest at exactly 0.0 keeps the arrows quiet for a while, so that a held
// arrow key stops there instead of running through; the other keys wait as after any step.
void changeSpin(ViewState& view, const KeyWalk& walk, std::mutex& lock, float step) {
    std::lock_guard<std::mutex> guard(lock);
    float speed = view.spinSpeed + step;
    if (speed > 10.0f) speed = 10.0f;
    if (speed < -10.0f) speed = -10.0f;
    view.spinSpeed = speed;
    view.spinning = 1;
    walk.wait(view, ARROW_DELAY);
    if (speed == 0.0f) view.arrowsReadyAt = walk.nowMs + REST_AT_ZERO;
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
        view.distance = lowered(view.distance, 1);
        return true;
    }
    if (walk.held(KEY_SUBTRACT)) {
        view.distance = raised(view.distance, 500);
        return true;
    }
    if (walk.held(KEY_UP)) {
        view.tilt = lowered(view.tilt, 0);
        return true;
    }
    if (walk.held(KEY_DOWN)) {
        view.tilt = raised(view.tilt, 90);
        return true;
    }
    if (walk.held(KEY_RIGHT) && arrowsReady) {
        changeSpin(view, walk, lock, 0.1f);
        return true;
    }
    if (walk.held(KEY_LEFT) && arrowsReady) {
        changeSpin(view, walk, lock, -0.1f);
        return true;
    }
    if (walk.held(KEY_Z)) {
        view.height = lowered(view.height, 0);
        return true;
    }
    if (walk.held(KEY_A)) {
        view.height = raised(view.height, 100);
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
    KeyWalk walk{keys, nowMs};
    // F1, F5 and F6 held freeze the keys; the delays run on in time.
    const bool frozen = walk.held(KEY_F1) | walk.held(KEY_F5) | walk.held(KEY_F6);
    if (!frozen) applyFirstKey(view, walk, lock, restart, watch);
}
