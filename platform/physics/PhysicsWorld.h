#pragma once

#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/Collision.h"

namespace cs {

class Collider;
class PhysicsBody;

// The Bullet world of one engine. Create it after the engine and before booting a scene;
// bodies and colliders find it through PhysicsWorld::of.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* of(Engine& engine);

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // First collider hit along the ray within maxDistance; triggers are skipped unless asked.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      bool hitTriggers = false) const;
    // The same, passing through every collider of `ignore` (a car probing under itself).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      bool hitTriggers, const PhysicsBody* ignore) const;
    // Colliders overlapping a sphere (triggers included when asked).
    std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius,
                                             bool hitTriggers = false) const;

    // Hash of every body's position, rotation and velocity, for determinism checks.
    uint64_t stateHash() const;

    // EngineSystem
    SystemPhase phase() const override { return SystemPhase::Simulation; }
    void sceneBuilding(Engine&, int index) override;
    void physicsStep(Engine&, double dt) override;
    void dispatchContacts(Engine&) override;
    void transformChanged(GameObject& object) override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cs
