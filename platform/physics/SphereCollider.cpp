/*
 * Exposes a collider's radius as a field and calls shapeChanged after setting it.
 */
#include "platform/physics/SphereCollider.h"

namespace cs {

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("radius", radius);
}

void SphereCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

}  // namespace cs
