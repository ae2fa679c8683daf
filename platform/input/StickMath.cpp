/*
 * Turns finger offsets and raw gamepad readings into stick values that grow from zero at the edge
 * of the dead zone, so they do not jump there.
 */
#include "platform/input/StickMath.h"

#include <algorithm>
#include <cmath>

namespace cs {

StickValue knobOffset(float dx, float dy, float radius) {
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= radius || len <= 0) return {dx, dy};
    return {dx / len * radius, dy / len * radius};
}

StickValue stickAxes(float dx, float dy, float radius, float deadZone) {
    if (radius <= 0) return {};
    float x = dx / radius, y = -dy / radius;
    float len = std::sqrt(x * x + y * y);
    if (len <= deadZone || len <= 0) return {};
    // With a dead zone of 0.12, a length of 0.56 gives 0.44 / 0.88 = 0.5.
    float scaled = std::min(1.0f, (len - deadZone) / (1 - deadZone));
    return {x / len * scaled, y / len * scaled};
}

float gamepadAxis(int raw, float deadZone) {
    // -32768 / 32767 is just past -1, hence the clamp.
    float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) <= deadZone) return 0;
    return std::copysign((std::fabs(v) - deadZone) / (1 - deadZone), v);
}

StickValue combine(StickValue a, StickValue b) {
    StickValue s{a.x + b.x, a.y + b.y};
    float len = std::sqrt(s.x * s.x + s.y * s.y);
    if (len > 1) s = {s.x / len, s.y / len};
    return s;
}

}  // namespace cs
