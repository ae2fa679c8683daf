#pragma once

namespace cs {

struct StickValue {
    float x = 0, y = 0;
};

// Axis values of a finger `dx`, `dy` window pixels (y down) from an on-screen stick's centre:
// y up, clamped to the unit disc at `radius`, the radial dead zone (a fraction of the radius)
// cut out and the rest rescaled so values still reach 1.
StickValue stickAxes(float dx, float dy, float radius, float deadZone);
// Where the knob sits: the finger's offset, held within the radius.
StickValue knobOffset(float dx, float dy, float radius);
// A gamepad axis (-32768..32767) as -1..1 with a dead zone round the centre.
float gamepadAxis(int raw, float deadZone);
// Sums two sources of one stick, kept within the unit disc.
StickValue combine(StickValue a, StickValue b);

}  // namespace cs
