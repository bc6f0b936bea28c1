/*
 * Checks the angle that spinView sets on each tick, both while the view spins and while it returns
 * to the front. Spinning adds a tenth of spinSpeed in degrees and wraps around the circle; with
 * spinning off, the speed plays no part and the angle runs to 0 and stays there.
 */
#include "playback/view.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

struct SpinCase {
    const char* name;
    int16 spinning;
    float spinSpeed;
    float startAngle;
    std::vector<float> angles; // after each tick
};

// Makes GoogleTest show the case name rather than the bytes of the struct.
void PrintTo(const SpinCase& c, std::ostream* out) {
    *out << c.name;
}

class SpinViewTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinViewTest, TicksGiveTheListedAngles) {
    const SpinCase& c = GetParam();
    ViewState view;
    view.spinning = c.spinning;
    view.spinSpeed = c.spinSpeed;
    view.spinAngle = c.startAngle;
    for (std::size_t i = 0; i < c.angles.size(); ++i) {
        spinView(view);
        EXPECT_NEAR(view.spinAngle, c.angles[i], 1e-3) << "tick " << i + 1;
        EXPECT_EQ(view.spinSpeed, c.spinSpeed); // only the angle belongs to the timer
        EXPECT_EQ(view.spinning, c.spinning);
    }
}

// On the way back, angles above 180 go up by 1 and become 0 once past 360, while 180 and below go
// down by 10 and stop at 0. While spinning, speed -0.5 takes 0.02 to -0.03, which wraps to 359.97.
INSTANTIATE_TEST_SUITE_P(
    Spin, SpinViewTest,
    ::testing::Values(
        SpinCase{"BackFromAbove180OneDegreeAndZeroPast360", 0, 3.0f, 358.5f, {359.5f, 0.0f, 0.0f}},
        SpinCase{"BackFrom200ByOne", 0, 0.0f, 200.0f, {201.0f, 202.0f, 203.0f}},
        SpinCase{"BackFrom35ByTen", 0, 5.0f, 35.0f, {25.0f, 15.0f, 5.0f, 0.0f, 0.0f}},
        SpinCase{"BackFrom180IsTheFastWay", 0, 0.0f, 180.0f, {170.0f, 160.0f}},
        SpinCase{"FrontStaysWhenNotSpinning", 0, 4.0f, 0.0f, {0.0f, 0.0f}},
        SpinCase{"FullSpeedWrapsPast360", 1, 10.0f, 359.5f, {0.5f, 1.5f}},
        SpinCase{"BackwardsWrapsBelowZero", 1, -0.5f, 0.02f, {359.97f, 359.92f}},
        SpinCase{"SpeedZeroKeepsTheAngle", 1, 0.0f, 123.0f, {123.0f, 123.0f}},
        SpinCase{"Exactly360IsKeptWhileSpinning", 1, 1.0f, 359.9f, {360.0f, 0.1f}}),
    [](const ::testing::TestParamInfo<SpinCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST(SpinView, Exactly200FromThe1DegreeSideReaches0AfterThePassOver360) {
    ViewState view;
    view.spinning = 0;
    view.spinAngle = 200.0f;
    int ticks = 0;
    // Comparing a float with 0 works here because the return ends on exactly 0. The limit of 1000
    // ticks ends the loop if it does not.
    while (view.spinAngle != 0 && ticks < 1000) {
        spinView(view);
        ++ticks;
    }
    // 201 .. 360 are 160 ticks, the 161st takes it past 360 and to the front.
    EXPECT_EQ(ticks, 161);
}

} // namespace
