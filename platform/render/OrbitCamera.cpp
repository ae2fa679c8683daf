/*
 * Holds yaw, pitch and distance within limits and derives position and rotation from them on
 * request.
 */
#include "platform/render/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace cs {

void OrbitCamera::orbit(float yawDegrees, float pitchDegrees) {
    yaw = std::fmod(yaw + yawDegrees, 360.0f);
    pitch = std::clamp(pitch + pitchDegrees, kMinPitch, kMaxPitch);
}

void OrbitCamera::zoom(float steps) {
    // Steps multiply, so from 70 one step in gives 63 and one step out about 77.8, up to the
    // limits.
    distance = std::clamp(distance * std::pow(0.9f, steps), kMinDistance, kMaxDistance);
}

Vec3 OrbitCamera::position() const {
    const float y = yaw * kDegToRad, p = pitch * kDegToRad;
    // Behind the focus along the heading, raised by the pitch.
    Vec3 back{-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
    return focus + back * distance;
}

Quat OrbitCamera::rotation() const {
    return Quat::lookRotation(focus - position());
}

}  // namespace cs
