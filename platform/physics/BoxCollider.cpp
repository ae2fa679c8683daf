/*
 * Visits the box's size after the base fields and announces changes.
 */
#include "platform/physics/BoxCollider.h"

namespace cs {

void BoxCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("size", size);
}

void BoxCollider::setSize(Vec3 s) {
    size = s;
    shapeChanged();
}

}  // namespace cs
