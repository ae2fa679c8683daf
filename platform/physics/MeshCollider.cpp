/*
 * Swaps a mesh collider's vertices and indices together, then rebuilds its shape if it is in a
 * world.
 */
#include "platform/physics/MeshCollider.h"

namespace cs {

void MeshCollider::setMesh(std::shared_ptr<const std::vector<Vec3>> v,
                           std::shared_ptr<const std::vector<uint32_t>> i) {
    vertices = std::move(v);
    indices = std::move(i);
    shapeChanged();
}

}  // namespace cs
