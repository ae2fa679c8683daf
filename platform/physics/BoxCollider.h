/*
 * Adds a size to Collider; change it through setSize, which calls shapeChanged.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace cs {

class BoxCollider : public Collider {
    CS_COMPONENT(BoxCollider)
public:
    Vec3 size = Vec3::one();
    void fields(FieldVisitor& v) override;
    void setSize(Vec3 s);
};

}  // namespace cs
