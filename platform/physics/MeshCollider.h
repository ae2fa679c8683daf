#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace cs {

// Triangle mesh in local coordinates; static or kinematic use only.
class MeshCollider : public Collider {
    CS_COMPONENT(MeshCollider)
public:
    std::shared_ptr<const std::vector<Vec3>> vertices;
    std::shared_ptr<const std::vector<uint32_t>> indices;  // three per triangle
    // Replaces the triangles of an enabled collider (set the fields directly before enabling).
    void setMesh(std::shared_ptr<const std::vector<Vec3>> v,
                 std::shared_ptr<const std::vector<uint32_t>> i);
};

}  // namespace cs
