/*
 * Decides from elapsed time and the fraction done whether a pass is slow enough to deserve a bar,
 * and draws that bar as a whole frame; the decision lives in the caller's `ProgressBar`, and
 * showing the frame is left to the caller.
 */
#include "render/progress.h"

#include <GL/gl.h>

#include <algorithm>

bool progressDue(ProgressBar& bar, const MilliClock& clock, double fraction) {
    const std::int32_t now = millisNow(clock);
    if (!bar.started) {
        bar.started = true;
        bar.startMs = now;
        return false;
    }
    if (bar.shown) return true;
    const std::int32_t elapsed = millisBetween(bar.startMs, now);
    if (elapsed < PROGRESS_JUDGE_MS) return false;
    // elapsed / fraction is the whole pass at the speed so far.
    bar.shown = fraction * PROGRESS_WORTH_MS < elapsed;
    // At 100 ms with 0.2 done, 66.6 < 100 shows the bar; with 0.5 done, 166.5 does not, and the
    // next report judges again. A fraction of 0 needs no division and shows it.
    return bar.shown;
}

void drawProgressBar(int width, int height, double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The attribute stack does not hold matrices, so both are pushed separately.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The bar spans the middle three fifths of the width, a thirtieth of the height.
    const float left = 0.2f, right = 0.8f, bottom = 0.485f, top = 0.515f;
    // Half done gives 0.2 + 0.5 * 0.6 = 0.5, where the track begins and the filled part ends.
    const float filled = left + static_cast<float>(fraction) * (right - left);
    glBegin(GL_QUADS);
    glColor3f(0.25f, 0.25f, 0.25f);
    glVertex2f(filled, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(filled, top);
    glColor3f(0.9f, 0.9f, 0.9f);
    glVertex2f(left, bottom);
    glVertex2f(filled, bottom);
    glVertex2f(filled, top);
    glVertex2f(left, top);
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
