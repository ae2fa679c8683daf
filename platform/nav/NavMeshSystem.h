#pragma once

#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

namespace cs {

// Bakes the navigation mesh of each scene from its static walkable geometry (solid colliders
// without a body) when the scene is built, and moves every NavAgent once per frame.
class NavMeshSystem final : public EngineSystem {
public:
    explicit NavMeshSystem(Engine& engine);
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    static NavMeshSystem* of(Engine& engine);

    // Rebuilds the mesh from the current static geometry.
    void bake();
    bool hasMesh() const;
    // Nearest point on the mesh within `searchRadius`, if any.
    std::optional<Vec3> nearestPoint(Vec3 p, float searchRadius = 5) const;

    void sceneBuilt(Engine&) override;
    void frameUpdate(Engine&) override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cs
