/*
 * Each late update turns the change in position and heading since the last one into wheel spin,
 * front-wheel steer and body lean, without reading the driver's inputs.
 */
#include "platform/vehicle/CarAnimatorDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace cs {
namespace {
float headingOf(Vec3 v) {
    return std::atan2(v.x, v.z) * kRadToDeg;
}
}  // namespace

void CarAnimatorDriver::onEnable() {
    // Starts from the current pose, so movement made while disabled doesn't show up as one jump.
    lastPosition_ = transform().position();
    lastHeading_ = headingOf(transform().forward());
}

void CarAnimatorDriver::onLateUpdate() {
    float dt = engine().deltaTime();
    if (dt <= 0) return;
    Vec3 pos = transform().position();
    Vec3 moved = pos - lastPosition_;
    float along = dot(moved, transform().forward());
    float heading = headingOf(transform().forward());
    // Takes the short way round: 179 to -179 gives 2 degrees, not -358.
    float turn = std::remainder(heading - lastHeading_, 360.0f) / dt;  // degrees per second
    lastPosition_ = pos;
    lastHeading_ = heading;

    spin_ = std::fmod(spin_ + along / wheelRadius * kRadToDeg, 360.0f);
    float speed = along / dt;
    float wantLean = std::clamp(-turn * speed / (720.0f * 25.0f), -1.0f, 1.0f) * maxLean;
    // Capped at 1 so a frame longer than 1/8 s lands on the wanted lean instead of overshooting.
    lean_ += (wantLean - lean_) * std::min(1.0f, dt * 8);

    Quat spin = Quat::angleAxis(spin_, Vec3::right());
    Quat steer = Quat::angleAxis(std::clamp(turn * 0.05f, -25.0f, 25.0f), Vec3::up());
    for (const auto& w : frontWheels)
        if (w) w->transform().setLocalRotation(steer * spin);
    for (const auto& w : rearWheels)
        if (w) w->transform().setLocalRotation(spin);
    if (body) body->transform().setLocalRotation(Quat::angleAxis(lean_, Vec3::forward()));
}

}  // namespace cs
