#include "platform/render/CameraFollow.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace cs {
namespace {

float headingOf(Vec3 v) {
    if (v.x * v.x + v.z * v.z < 1e-6f) return 0;
    return std::atan2(v.x, v.z) * kRadToDeg;
}

// Shortest signed difference from a to b, in degrees.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

void CameraFollow::fields(FieldVisitor& v) {
    v("target", target);
    v("rotationDamping", rotationDamping);
    v("distance", distance);
    v("height", height);
    v("lookAhead", lookAhead);
    v("heightDamping", heightDamping);
}

void CameraFollow::onEnable() {
    heading_ = headingOf(transform().forward());
}

void CameraFollow::onLateUpdate() {
    if (!target) return;
    Transform& t = target->transform();
    float dt = engine().deltaTime();
    if (rotationDamping > 0) {
        // Exponential approach: the larger the damping, the quicker the swing.
        float want = headingOf(t.forward());
        float k = 1.0f - std::exp(-rotationDamping * dt);
        heading_ += deltaAngle(heading_, want) * k;
    }
    Quat yaw = Quat::angleAxis(heading_, Vec3::up());
    Vec3 back = yaw * Vec3::forward();
    Vec3 focus = t.position();
    Vec3 pos = focus - back * distance;
    float wantY = focus.y + height;
    Vec3 current = transform().position();
    float k = 1.0f - std::exp(-heightDamping * dt);
    pos.y = dt > 0 ? current.y + (wantY - current.y) * k : current.y;
    if (std::fabs(current.y - wantY) > height * 4) pos.y = wantY;  // first frame or a teleport
    transform().setPosition(pos);
    transform().lookAt(focus + back * lookAhead);
}

}  // namespace cs
