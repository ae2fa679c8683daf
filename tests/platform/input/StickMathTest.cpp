/*
 * Checks the arithmetic that turns finger offsets and raw gamepad readings into axis values, using
 * worked numbers and no engine. Screen y grows downwards while stick y grows upwards, so stickAxes
 * flips the sign; knobOffset stays in screen terms and does not.
 */
#include "platform/input/StickMath.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

struct StickCase {
    float dx, dy, radius, deadZone;
    float x, y;
};

TEST(StickMath, FingerOffsetToAxes) {
    // Past the dead zone the length is stretched to fill the range again: 55 of 100 gives (0.55 -
    // 0.1) / (1 - 0.1) = 0.5.
    const StickCase cases[] = {
        {0, 0, 100, 0.1f, 0, 0},      // centre
        {5, -5, 100, 0.1f, 0, 0},     // inside the dead zone
        {100, 0, 100, 0.1f, 1, 0},    // full right
        {0, 100, 100, 0.1f, 0, -1},   // screen down is stick down
        {0, -300, 100, 0.1f, 0, 1},   // beyond the radius clamps
        {55, 0, 100, 0.1f, 0.5f, 0},  // the rest is rescaled past the dead zone
        {-60, -80, 100, 0, -0.6f, 0.8f},
    };
    for (const auto& c : cases) {
        StickValue v = stickAxes(c.dx, c.dy, c.radius, c.deadZone);
        EXPECT_NEAR(v.x, c.x, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR(v.y, c.y, 1e-5f) << c.dx << "," << c.dy;
    }
}

TEST(StickMath, KnobStaysWithinRadius) {
    // (300, 400) is 500 long, so it shrinks by 100 / 500 to (60, 80), keeping its direction.
    StickValue inside = knobOffset(30, 40, 100), outside = knobOffset(300, 400, 100);
    EXPECT_FLOAT_EQ(inside.x, 30);
    EXPECT_FLOAT_EQ(inside.y, 40);
    EXPECT_FLOAT_EQ(outside.x, 60);
    EXPECT_FLOAT_EQ(outside.y, 80);
}

TEST(StickMath, GamepadDeadZone) {
    const struct {
        int raw;
        float want;
    } cases[] = {{0, 0}, {3000, 0}, {-6000, 0}, {32767, 1}, {-32768, -1}, {19660, 0.5f}};
    // 19660 / 32767 is 0.6, and (0.6 - 0.2) / 0.8 = 0.5. -6000 is about -0.18, inside the dead
    // zone.
    for (const auto& c : cases) EXPECT_NEAR(gamepadAxis(c.raw, 0.2f), c.want, 1e-3f) << c.raw;
}

TEST(StickMath, CombinedSourcesStayOnTheDisc) {
    // The sum (1, 1) is about 1.41 long and is pulled back to length 1; the small sum below is
    // already inside and stays exact.
    StickValue v = combine({1, 0}, {0, 1});
    EXPECT_NEAR(v.x * v.x + v.y * v.y, 1, 1e-5f);
    StickValue small = combine({0.2f, 0}, {0, 0.3f});
    EXPECT_FLOAT_EQ(small.x, 0.2f);
    EXPECT_FLOAT_EQ(small.y, 0.3f);
}

}  // namespace
}  // namespace cs
