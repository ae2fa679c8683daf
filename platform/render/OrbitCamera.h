#pragma once

#include "platform/core/Math.h"

namespace cs {

// A camera that circles a point: yaw round it, pitch above it, distance from it. For studying
// a replay from anywhere; it never takes part in the simulation.
struct OrbitCamera {
    Vec3 focus{0, 0, 0};
    float yaw = 0;     // degrees; 0 looks along +z
    float pitch = 30;  // degrees above the horizontal
    float distance = 70;

    static constexpr float kMinPitch = 5, kMaxPitch = 85;
    static constexpr float kMinDistance = 8, kMaxDistance = 200;

    // Turns by degrees of yaw and pitch; the pitch stays above the table and short of the top.
    void orbit(float yawDegrees, float pitchDegrees);
    // Moves in (steps > 0) or out by about a tenth of the distance a step.
    void zoom(float steps);

    Vec3 position() const;
    Quat rotation() const;  // looking at the focus
};

}  // namespace cs
