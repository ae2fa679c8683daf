#include "platform/render/CameraFollow.h"

#include <algorithm>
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
    v("followDamping", followDamping);
    v("followSpeed", followSpeed);
    v("boundsMin", boundsMin);
    v("boundsMax", boundsMax);
}

void CameraFollow::onEnable() {
    heading_ = headingOf(transform().forward());
}

void CameraFollow::onLateUpdate() {
    if (!target) return;
    Transform& t = target->transform();
    float dt = engine().deltaTime();
    Vec3 focus = t.position();
    float speed = haveFocus_ && dt > 0 ? cs::distance(focus, lastFocus_) / dt : 0;
    lastFocus_ = focus;
    haveFocus_ = true;
    float want = headingOf(t.forward()), off = deltaAngle(heading_, want);
    float rate = rotationDamping;
    if (rate <= 0 && std::fabs(off) < 100 && followSpeed > 0)
        rate = followDamping * std::min(1.0f, speed / followSpeed);
    if (rate > 0) {
        // Exponential approach: the larger the damping, the quicker the swing.
        float k = 1.0f - std::exp(-rate * dt);
        heading_ += off * k;
    }
    Quat yaw = Quat::angleAxis(heading_, Vec3::up());
    Vec3 back = yaw * Vec3::forward();
    // Inside bounds the camera comes in along the line behind the target and lower by as
    // much, so it looks down at the same angle and the target stays in view.
    float reach = distance;
    bool bounded = boundsMin.x < boundsMax.x && boundsMin.z < boundsMax.z;
    if (bounded) {
        auto limit = [&](float f, float b, float lo, float hi) {
            if (b > 1e-4f) reach = std::min(reach, (f - lo) / b);
            if (b < -1e-4f) reach = std::min(reach, (hi - f) / -b);
        };
        limit(focus.x, back.x, boundsMin.x, boundsMax.x);
        limit(focus.z, back.z, boundsMin.z, boundsMax.z);
        reach = std::max(reach, 0.0f);
    }
    float share = distance > 0 ? std::max(0.35f, reach / distance) : 1.0f;
    Vec3 pos = focus - back * reach;
    float wantY = focus.y + height * share;
    Vec3 current = transform().position();
    float k = 1.0f - std::exp(-heightDamping * dt);
    pos.y = dt > 0 ? current.y + (wantY - current.y) * k : current.y;
    if (std::fabs(current.y - wantY) > height * 4) pos.y = wantY;  // first frame or a teleport
    if (bounded) {
        // A target off the table: the camera still stays in the room.
        pos.x = std::clamp(pos.x, boundsMin.x, boundsMax.x);
        pos.z = std::clamp(pos.z, boundsMin.z, boundsMax.z);
        if (boundsMin.y < boundsMax.y) pos.y = std::clamp(pos.y, boundsMin.y, boundsMax.y);
    }
    transform().setPosition(pos);
    transform().lookAt(focus + back * (lookAhead * share));
}

}  // namespace cs
