#pragma once

#include "platform/core/Component.h"

namespace cs {

// Moves its object along the scene's navigation mesh towards a destination, steering round
// other agents, through a DetourCrowd agent. Enabled, it joins the crowd (or does once a mesh
// is baked) at the nearest point of the mesh, and owns its object's position and heading from
// then on; setting the object's position by hand moves the agent there. Disabled, it leaves the
// crowd and keeps its destination for when it comes back.
class NavAgent : public Component {
    CS_COMPONENT(NavAgent)
public:
    NavAgent();
    NavAgent(const NavAgent& o);
    ~NavAgent() override;

    float baseOffset = 0;      // height of the object above the mesh
    float speed = 3.5f;        // units per second
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;    // units per second squared
    float radius = 0.5f;
    float height = 2;
    float stoppingDistance = 0;

    void fields(FieldVisitor& v) override;

    // Heads for the point of the mesh nearest to `target`.
    void setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    Vec3 velocity() const;
    // Along the path to the destination; a straight line until the agent is on a mesh.
    float remainingDistance() const;
    // Puts the agent at a point on the mesh at once.
    void warp(Vec3 position);
    // Applies changed speed, radius and the rest to the crowd agent now; changes are also
    // picked up at the next frame.
    void applySettings();

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshSystem;
    // Driven by NavMeshSystem.
    uint64_t creationOrder() const;
    void joinCrowd();
    void dropSlot();
    void leaveSystem();
    void beforeCrowdUpdate();
    void afterCrowdUpdate(float dt);
    void moveObject(Vec3 meshPosition, Quat rotation);

    std::unique_ptr<Impl> impl_;
    Vec3 destination_;
    bool hasDestination_ = false;
};

}  // namespace cs
