/*
 * Visits the capsule's radius and height after the base fields; each setter stores its value
 * before calling shapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

namespace cs {

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("radius", radius);
    v("height", height);
}

void CapsuleCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height = h;
    shapeChanged();
}

}  // namespace cs
