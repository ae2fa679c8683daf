#include "platform/physics/CapsuleCollider.h"

namespace cs {

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("radius", radius);
    v("height", height);
}

}  // namespace cs
