/*
 * Holds a collider's radius; setRadius also runs shapeChanged, which a direct write skips.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace cs {

class SphereCollider : public Collider {
    CS_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    void fields(FieldVisitor& v) override;
    void setRadius(float r);
};

}  // namespace cs
