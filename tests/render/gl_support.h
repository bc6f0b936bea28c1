#pragma once
// One hidden GL context per test program, opened before the first test, and pixel helpers.

#include "render/offscreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

inline constexpr int GL_TEST_WIDTH = 320;
inline constexpr int GL_TEST_HEIGHT = 240;

// The context of this test program; opened by the environment in gl_main.cpp.
struct GlTestContext {
    OffscreenContext offscreen;
    bool open = false;
    std::string error;
};
GlTestContext& glTestContext();

// Stops a test at once when there is no context, saying why.
#define REQUIRE_GL()                                                                               \
    ASSERT_TRUE(glTestContext().open)                                                              \
        << "no OpenGL context could be created through SDL's offscreen driver (EGL, Mesa): "       \
        << glTestContext().error

using Pixel = std::array<int, 3>;

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first
    // The pixel at window coordinates (x, y), y counted from the bottom as GL does.
    Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Frame grabFrame() {
    Frame f;
    f.width = glTestContext().offscreen.width;
    f.height = glTestContext().offscreen.height;
    f.rgb = readFrame(glTestContext().offscreen);
    return f;
}

// Each channel within `tolerance` of `want`.
MATCHER_P2(NearPixel, want, tolerance, "") {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(arg[i] - want[i]) > tolerance) return false;
    }
    return true;
}
