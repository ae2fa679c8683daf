/*
 * Implements stepping, rotation building, conversion and interpolation for the vector and
 * quaternion types. Public angles are in degrees and become radians only around the trigonometric
 * calls. euler() and eulerAngles() must agree on axis order, and rotateTowards() builds on
 * angleBetween() and slerp().
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace cs {

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.length();
    // From 0 to 10 with a step of 3 this gives 3; from 8 it lands exactly on 10. The tiny-length
    // test protects the division when maxStep is negative.
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    // The usual formula already turns +z towards +x for a positive angle about +y.
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    // A zero axis stays zero after normalizing, so the result is no rotation. For 90 degrees about
    // +y the half angle is 45, giving about (0, 0.707, 0, 0.707).
    return Quat{a.x * s, a.y * s, a.z * s, std::cos(half)}.normalized();
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first on a vector, so this order yields z, then x, then y.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
           angleAxis(zDeg, Vec3::forward());
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Equals q * v * inverse(q) with fewer multiplications, but only for a unit quaternion.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-9f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = cross(up, f);
    // When forward is parallel to a vertical up, their cross product vanishes, so +z stands in to
    // give a usable right vector.
    if (r.sqrLength() < 1e-12f) r = cross(Vec3::forward(), f);
    // In a left-handed frame right = up x forward.
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    Quat q;
    float trace = m00 + m11 + m22;
    // Each branch solves first for a component that is well away from zero, as the others are
    // divided by it. A half turn about +y has trace -1 and m11 = 1, so the third branch runs with
    // s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which has to become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): yaw from the forward vector, pitch from its height, roll from up.
    Vec3 f = *this * Vec3::forward();
    Vec3 u = *this * Vec3::up();
    // Rounding can push f.y just past 1, where asin gives NaN. The sign is flipped because
    // positive pitch tips forward downwards.
    float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    Quat noRoll = euler(pitch, yaw, 0);
    Vec3 u0 = noRoll * Vec3::up();
    Vec3 r0 = noRoll * Vec3::right();
    // Roll is how far the real up vector has turned from the up of the same yaw and pitch without
    // roll.
    float roll = std::atan2(-dot(u, r0), dot(u, u0)) * kRadToDeg;
    return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        // Negating one end keeps its rotation but makes the blend take the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero, so a normalized linear blend replaces
    // the division by it.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace cs
