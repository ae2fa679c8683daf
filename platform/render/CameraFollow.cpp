#include "platform/render/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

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
    v("mouthHalfWidth", mouthHalfWidth);
    v("mouthHeight", mouthHeight);
    v("alsoShow", alsoShow);
    v("alsoShowShare", alsoShowShare);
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
    Vec3 look = focus + back * (lookAhead * share);
    if (bounded) {
        // A target off the table: the camera still stays in the room.
        pos.x = std::clamp(pos.x, boundsMin.x, boundsMax.x);
        pos.z = std::clamp(pos.z, boundsMin.z, boundsMax.z);
        if (boundsMin.y < boundsMax.y) pos.y = std::clamp(pos.y, boundsMin.y, boundsMax.y);
        // In a goal: in front of its opening and under its crossbar, looking at the target.
        bool inMouth = mouthHalfWidth > 0 && (focus.z > boundsMax.z || focus.z < boundsMin.z);
        float ease = dt > 0 ? 1.0f - std::exp(-4.0f * dt) : 1.0f;
        inMouth_ += ((inMouth ? 1.0f : 0.0f) - inMouth_) * ease;
        if (inMouth_ > 1e-3f) {
            Vec3 mouth{std::clamp(pos.x, -mouthHalfWidth, mouthHalfWidth), pos.y, pos.z};
            if (mouthHeight > 0) mouth.y = std::min(pos.y, mouthHeight);
            pos += (mouth - pos) * inMouth_;
            look += (focus - look) * inMouth_;
        }
    }
    // Keep the other object in the picture while it is ahead: look part of the way to it.
    if (alsoShow && alsoShowShare > 0) {
        Vec3 other = alsoShow->transform().position();
        Vec3 towards = other - pos;
        float len = towards.length();
        float ahead = len > 1e-4f ? dot(towards / len, (look - pos).normalized()) : 0;
        float w = alsoShowShare * std::max(ahead, 0.0f) * (1 - inMouth_);
        // Never so far that the target itself drops out of the bottom of the picture.
        auto cam = gameObject().getComponent<Camera>();
        float limit = (cam ? cam->fieldOfView : 60) * 0.5f * 0.85f * kDegToRad;
        Vec3 toFocus = (focus - pos).normalized();
        for (; w > 0; w -= 0.05f) {
            Vec3 dir = (look + (other - look) * w - pos).normalized();
            if (std::acos(std::clamp(dot(dir, toFocus), -1.0f, 1.0f)) <= limit) break;
        }
        if (w > 0) look += (other - look) * w;
    }
    transform().setPosition(pos);
    transform().lookAt(look);
}

}  // namespace cs
