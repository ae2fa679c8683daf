/*
 * Computes world position, rotation and scale by walking up the parents at each read, with nothing
 * cached. World setters convert their argument to the parent's space, store it as a local value,
 * and report it through changed(), as the local setters do.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace cs {

// Sets this side of the link only; the parent's children_ is not touched here.
void Transform::linkParent(GameObject* parent) {
    parentObject_ = parent;
    if (parent)
        parent_ = std::static_pointer_cast<GameObject>(parent->shared_from_this());
    else
        parent_.reset();
}

Transform* Transform::parentTransform() const {
    GameObject* p = parent();
    return p ? &p->transform() : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parentTransform()) t = p;
    return *t;
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

// Multiplies the scales per axis and ignores rotations between levels, so a skew is not
// represented.
Vec3 Transform::lossyScale() const {
    const Transform* p = parentTransform();
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

// Scale, then rotation, then translation: under an unrotated object at x = 10 with scale 2, local
// x = 1 lands at 12.
Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(lossyScale(), local);
}

// Undoes transformPoint in reverse order: x = 12 gives (12 - 10) / 2 = 1.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 d = rotation().inverse() * (world - position());
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    changed();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
}

void Transform::setPosition(Vec3 p) {
    const Transform* parent = parentTransform();
    localPosition_ = parent ? parent->inverseTransformPoint(p) : p;
    changed();
}

void Transform::setRotation(Quat q) {
    const Transform* parent = parentTransform();
    localRotation_ = (parent ? parent->rotation().inverse() * q : q).normalized();
    changed();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    const Transform* parent = parentTransform();
    localPosition_ = parent ? parent->inverseTransformPoint(p) : p;
    localRotation_ = (parent ? parent->rotation().inverse() * q : q).normalized();
    changed();
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

// Templates change silently; other objects notify the engine.
void Transform::changed() {
    if (!owner_->isTemplate()) owner_->engine().notifyTransformChanged(*owner_);
}

}  // namespace cs
