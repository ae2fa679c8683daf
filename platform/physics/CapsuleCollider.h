#pragma once

#include "platform/physics/Collider.h"

namespace cs {

// Capsule along the local y axis: `height` is the whole length including the caps.
class CapsuleCollider : public Collider {
    CS_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    void fields(FieldVisitor& v) override;
    void setRadius(float r);
    void setHeight(float h);
};

}  // namespace cs
