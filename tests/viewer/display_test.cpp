/*
 * Builds SDL events by hand, feeds them to handleWindowMessage on a fresh DisplayState and checks
 * the key tables, the quit request and the view size that result; that part needs no window. The
 * choice of a full-screen mode runs as a table of cases against one fixed mode list, and
 * resizeView is checked by reading the matrices back from a real GL context. The last test opens,
 * switches and closes a whole display. Tests that need GL select SDL's offscreen driver and skip
 * where it gives no context.
 */
#include "viewer/display.h"

#include <SDL_opengl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The repeat field is not a parameter, so a test that wants an auto-repeated press sets it on the
// returned event.
SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// For a size change data1 is the new width and data2 the new height; the other window events used
// here carry no data.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

TEST(WindowMessages, APressIsLatchedUntilTheKeyStepTakesIt) {
    DisplayState display;
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN));
    // The release arrives before any key step has run. It clears keyDown but must leave keyPressed
    // at 1, or a tap shorter than one pass would be lost.
    handleWindowMessage(display, keyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN));
    EXPECT_EQ(display.keyDown[KEY_ENTER], 0);
    EXPECT_EQ(display.keyPressed[KEY_ENTER], 1);

    // An auto-repeated press is no new press: after the release nothing is left over.
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t);
    repeat.key.repeat = 1;
    handleWindowMessage(display, repeat);
    handleWindowMessage(display, keyEvent(SDL_KEYUP, SDL_SCANCODE_T, SDLK_t));
    EXPECT_EQ(display.keyPressed[KEY_T], 0);
}

TEST(WindowMessages, KeysGoDownAndUpByVirtualKeyCode) {
    DisplayState display;
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS));
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t));
    // A second press without a release keeps the entry at 1 instead of counting to 2, so the
    // single release below is enough to clear it.
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_T, SDLK_t)); // repeat
    EXPECT_EQ(display.keyDown[KEY_ADD], 1);
    EXPECT_EQ(display.keyDown[KEY_T], 1);
    handleWindowMessage(display, keyEvent(SDL_KEYUP, SDL_SCANCODE_T, SDLK_t));
    EXPECT_EQ(display.keyDown[KEY_T], 0);
    EXPECT_EQ(display.keyDown[KEY_ADD], 1);
    EXPECT_FALSE(display.quitPosted);
}

TEST(WindowMessages, AltHeldKeysAndF10NeverGoDown) {
    DisplayState display;
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    handleWindowMessage(display,
                        keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    // Right Alt blocks a key just as left Alt does.
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s, KMOD_RALT));
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10));
    EXPECT_EQ(display.keyDown[KEY_ALT], 0);
    EXPECT_EQ(display.keyDown[KEY_ENTER], 0);
    EXPECT_EQ(display.keyDown[KEY_S], 0);
    EXPECT_EQ(display.keyDown[KEY_F10], 0);
    EXPECT_FALSE(display.quitPosted);
}

TEST(WindowMessages, KeyReleasedWithAltHeldIsUp) {
    DisplayState display;
    handleWindowMessage(display, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP));
    // Alt holds back presses but not releases. If this release were dropped too, Up would stay
    // down after the finger has left it.
    handleWindowMessage(display, keyEvent(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT));
    EXPECT_EQ(display.keyDown[KEY_UP], 0);
}

TEST(WindowMessages, AltF4AndCloseRequestQuitWithCodeZero) {
    DisplayState altF4;
    // Starts at 5 so that the check for 0 shows the handler writing the code, not a default left
    // in place.
    altF4.quitCode = 5;
    handleWindowMessage(altF4, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT));
    EXPECT_TRUE(altF4.quitPosted);
    EXPECT_EQ(altF4.quitCode, 0);
    EXPECT_EQ(altF4.keyDown[KEY_F4], 0);

    // Without Alt, F4 is an ordinary key: it goes down in the table and asks for no quit.
    DisplayState plainF4;
    handleWindowMessage(plainF4, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4));
    EXPECT_FALSE(plainF4.quitPosted);
    EXPECT_EQ(plainF4.keyDown[KEY_F4], 1);

    DisplayState closed;
    closed.quitCode = 5;
    handleWindowMessage(closed, windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(closed.quitPosted);
    EXPECT_EQ(closed.quitCode, 0);
}

TEST(WindowMessages, MinimiseStopsAndRestoreResumesDrawing) {
    DisplayState display;
    EXPECT_EQ(display.windowActive, 1);
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(display.windowActive, 0);
    // Losing the focus while minimised must not switch the drawing back on; that is left to the
    // restore event.
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(display.windowActive, 0);
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(display.windowActive, 1);
    // Another program taking the focus does not stop the drawing.
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(display.windowActive, 1);
}

TEST(WindowMessages, SizeChangeResizesTheViewWithHeightZeroAsOne) {
    DisplayState display;
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    EXPECT_EQ(display.viewWidth, 800);
    EXPECT_EQ(display.viewHeight, 600);
    // A height of 0 is stored as 1 because the projection divides the width by the height.
    handleWindowMessage(display, windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 0));
    EXPECT_EQ(display.viewWidth, 640);
    EXPECT_EQ(display.viewHeight, 1);
}

SDL_DisplayMode modeOf(int w, int h, int hz) {
    SDL_DisplayMode mode{};
    mode.w = w;
    mode.h = h;
    mode.refresh_rate = hz;
    return mode;
}

// One row of the mode table. chosenHz is compared only when found is true, and name becomes part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct ModeCase {
    const char* name;
    int width, height, refreshHz;
    bool found;
    int chosenHz;
};

class ModeChoice : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeChoice, ExactSizeAndTheRequestedRateWhereTheDisplayHasIt) {
    // The 60 Hz entry of 1024x768 stands before the 75 Hz one, which lets the cases tell "first of
    // that size" from "requested rate". The last entry reports a rate of 0, SDL's value for an
    // unspecified rate.
    const SDL_DisplayMode modes[] = {modeOf(1280, 1024, 60), modeOf(1024, 768, 60),
                                     modeOf(1024, 768, 75), modeOf(800, 600, 0)};
    const ModeCase& c = GetParam();
    // Matches no entry of the list, so a choice that returned true without filling it in would
    // fail the size checks.
    SDL_DisplayMode chosen = modeOf(-1, -1, -1);
    EXPECT_EQ(chooseDisplayMode(modes, 4, c.width, c.height, c.refreshHz, chosen), c.found);
    if (c.found) {
        EXPECT_EQ(chosen.w, c.width);
        EXPECT_EQ(chosen.h, c.height);
        EXPECT_EQ(chosen.refresh_rate, c.chosenHz);
    }
}

// A requested rate of 0 means any rate. With 1024x768 at 85, neither 60 nor 75 matches, so the
// first entry of that size wins and 60 comes back. The size itself is never approximated: 1024x767
// finds nothing although 1024x768 is one line away.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeChoice,
    testing::Values(ModeCase{"RequestedRate", 1024, 768, 75, true, 75},
                    ModeCase{"AnyRateTakesTheFirst", 1024, 768, 0, true, 60},
                    ModeCase{"RateTheDisplayLacksTakesTheFirstOfTheSize", 1024, 768, 85, true, 60},
                    ModeCase{"SixtyHertzOnlyPanelAskedFor75", 1280, 1024, 75, true, 60},
                    ModeCase{"UnreportedRateAcceptsAny", 800, 600, 85, true, 0},
                    ModeCase{"NoSuchSize", 1600, 1200, 0, false, 0},
                    ModeCase{"NoNearbySize", 1024, 767, 60, false, 0}),
    [](const testing::TestParamInfo<ModeCase>& c) { return c.param.name; });

// A GL context from SDL's offscreen driver, for the projection itself.
class OffscreenContext : public testing::Test {
  protected:
    void SetUp() override {
        // Has to come before the video subsystem starts, because SDL picks its driver at that
        // moment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        // The attribute must be set before the window is made. The compatibility profile is needed
        // because the test uses glMatrixMode and the matrix stacks, which a core profile lacks.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        window = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        // Covers both failures: without a window no context is tried, so context is still null
        // here.
        if (!context) GTEST_SKIP() << "no offscreen GL: " << SDL_GetError();
    }
    // GoogleTest runs this after a skip in SetUp as well, so either pointer may be null. The
    // context goes before the window it was made for.
    void TearDown() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

TEST_F(OffscreenContext, ResizeViewSetsViewportAndPerspective) {
    DisplayState display;
    display.context = context;
    glMatrixMode(GL_PROJECTION); // resizeView must leave the model-view matrix selected
    resizeView(display, 640, 0);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);

    GLfloat p[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // The cotangent of half the vertical field of view: 45 degrees gives 1 / tan(22.5°), about
    // 2.414.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    EXPECT_NEAR(p[5], f, 1e-5);
    EXPECT_NEAR(p[0], f / 640.0, 1e-7); // aspect 640 / 1
    // GL stores matrices by column, so p[10] and p[14] are the depth terms. With the near plane at
    // 1 and the far plane at 1000 they are (1000 + 1) / (1 - 1000) and 2 * 1000 * 1 / (1 - 1000).
    EXPECT_NEAR(p[10], -1001.0 / 999.0, 1e-5);
    EXPECT_NEAR(p[14], -2000.0 / 999.0, 1e-5);
    EXPECT_NEAR(p[11], -1.0, 1e-6);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // In a 4x4 array the diagonal lies at 0, 5, 10 and 15, the multiples of 5, so this is the
    // identity matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;

    // A second resize must replace the projection, not multiply onto the old one: p[0] becomes
    // 2.414 * 0.75, about 1.811.
    resizeView(display, 1024, 768);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_NEAR(p[0], f * 768.0 / 1024.0, 1e-5);
}

} // namespace

// --window on SDL's offscreen driver: a size that no mode of the display has still opens, as a
// resizable window; F11 goes to full screen at the desktop's mode and back to that size.
TEST(WindowedDisplay, OpensAtAnySizeAndSwitchesToFullScreenAndBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Asks for 1000x700 at 32 bits and 75 Hz. The callback returns true, so a false result does
    // not come from it.
    const auto open = [](DisplayState& display) {
        return openDisplay(display, "t", 1000, 700, 32, 75, [] { return true; });
    };
    DisplayState fullScreen;
    const bool opened = open(fullScreen);
    // Closed before the check, whether or not the opening worked, so closeDisplay also has to
    // accept a display that failed to open.
    closeDisplay(fullScreen);
    EXPECT_FALSE(opened) << "full screen needs a mode of that size";

    DisplayState display;
    display.windowed = true;
    if (!open(display)) GTEST_SKIP() << "no offscreen GL: " << SDL_GetError();
    // Asks SDL again at each call, so the checks after a key press see the window as it then is.
    const auto flags = [&] { return SDL_GetWindowFlags(display.window); };
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_NE(flags() & SDL_WINDOW_RESIZABLE, 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(display.window, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    f11.key.keysym.sym = SDLK_F11;
    handleWindowMessage(display, f11);
    EXPECT_FALSE(display.windowed);
    // SDL's desktop flag contains the plain full-screen bit plus one more. Comparing the whole
    // mask tells desktop full screen from a real mode change; a test for non-zero would accept
    // both.
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP)
        << "opened in a window: full screen leaves the mode alone";

    f11.key.repeat = 1; // held: one switch per press
    handleWindowMessage(display, f11);
    EXPECT_FALSE(display.windowed);

    // No release was sent in between, so the switch must go by the repeat flag of the event and
    // not by a remembered key state.
    f11.key.repeat = 0;
    handleWindowMessage(display, f11);
    EXPECT_TRUE(display.windowed);
    EXPECT_EQ(flags() & SDL_WINDOW_FULLSCREEN, 0u);
    // The size from before full screen must come back, not the desktop's.
    SDL_GetWindowSize(display.window, &w, &h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    closeDisplay(display);
}
