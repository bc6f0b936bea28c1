#include "viewer/keys.h"

namespace {

int16 lowered(int16 value, int16 floor) {
    return value > floor ? int16(value - 1) : floor;
}
int16 raised(int16 value, int16 ceiling) {
    return value < ceiling ? int16(value + 1) : ceiling;
}

// A speed that comes to rest at exactly 0.0 keeps the arrows quiet for a while, so that a held
// arrow key stops there instead of running through.
void changeSpin(ViewState& view, std::mutex& lock, float step) {
    std::lock_guard<std::mutex> guard(lock);
    float speed = view.spinSpeed + step;
    if (speed > 10.0f) speed = 10.0f;
    if (speed < -10.0f) speed = -10.0f;
    view.spinSpeed = speed;
    view.spinning = 1;
    view.keyDelay = speed == 0.0f ? 500 : 2;
}

bool applyFirstKey(ViewState& view, const std::uint8_t keyDown[KEY_COUNT], std::mutex& lock,
                   const std::function<void()>& restart) {
    const bool ready = view.keyDelay == 0; // the waiting rows act only then
    if (keyDown[KEY_ENTER] && ready) {
        {
            std::lock_guard<std::mutex> guard(lock);
            restart();
        }
        view.keyDelay = 15;
        return true;
    }
    if (keyDown[KEY_SPACE] && ready) {
        std::lock_guard<std::mutex> guard(lock);
        view.spinSpeed = 0.0f;
        return true;
    }
    if (keyDown[KEY_ADD]) {
        view.distance = lowered(view.distance, 1);
        return true;
    }
    if (keyDown[KEY_SUBTRACT]) {
        view.distance = raised(view.distance, 500);
        return true;
    }
    if (keyDown[KEY_UP]) {
        view.tilt = lowered(view.tilt, 0);
        return true;
    }
    if (keyDown[KEY_DOWN]) {
        view.tilt = raised(view.tilt, 90);
        return true;
    }
    if (keyDown[KEY_RIGHT] && ready) {
        changeSpin(view, lock, 0.1f);
        return true;
    }
    if (keyDown[KEY_LEFT] && ready) {
        changeSpin(view, lock, -0.1f);
        return true;
    }
    if (keyDown[KEY_Z]) {
        view.height = lowered(view.height, 0);
        return true;
    }
    if (keyDown[KEY_A]) {
        view.height = raised(view.height, 100);
        return true;
    }
    if (keyDown[KEY_R] && ready) {
        std::lock_guard<std::mutex> guard(lock);
        view.spinning = 0; // the timer turns the view back to the front
        view.keyDelay = 20;
        return true;
    }
    if (keyDown[KEY_S] && ready) {
        view.shadowMode = view.shadowMode + 1 > 2 ? int16(0) : int16(view.shadowMode + 1);
        view.keyDelay = 20;
        return true;
    }
    if (keyDown[KEY_T] && ready) {
        view.showTable = view.showTable == 0 ? int16(1) : int16(0);
        view.keyDelay = 20;
        return true;
    }
    return false;
}

} // namespace

void runKeyActions(ViewState& view, const std::uint8_t keyDown[KEY_COUNT], std::mutex& lock,
                   const std::function<void()>& restart) {
    // F1, F5 and F6 held freeze the keys, not the countdown.
    if (!keyDown[KEY_F1] && !keyDown[KEY_F5] && !keyDown[KEY_F6])
        applyFirstKey(view, keyDown, lock, restart);
    if (view.keyDelay > 0) --view.keyDelay;
}
