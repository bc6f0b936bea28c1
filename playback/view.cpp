#include "playback/view.h"

void spinView(ViewState& view) {
    if (view.spinning == 1) {
        view.spinAngle = static_cast<float>(view.spinAngle + view.spinSpeed * 0.1);
        if (view.spinAngle > 360) view.spinAngle -= 360;
        if (view.spinAngle < 0) view.spinAngle += 360;
        return;
    }
    if (view.spinning != 0 || view.spinAngle == 0) return;
    // Back to the front: slowly the long way round from above 180, quickly from below.
    if (view.spinAngle > 180) {
        view.spinAngle += 1;
        if (view.spinAngle > 360) view.spinAngle = 0;
    } else {
        view.spinAngle -= 10;
        if (view.spinAngle < 0) view.spinAngle = 0;
    }
}
