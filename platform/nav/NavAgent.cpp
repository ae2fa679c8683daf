/*
 * Walks an object over the nav mesh as a member of the system's crowd. While enabled it is
 * registered with the system and, when the crowd takes it, holds a slot. beforeCrowdUpdate passes
 * on changed settings and moves made by hand; afterCrowdUpdate copies the crowd's position back,
 * turns the object and decides when to stop. The destination outlives the slot, so an agent that
 * rejoins sets off again.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshSystem.h"

namespace cs {
namespace {

uint64_t nextCreationOrder = 0;
// Moved by hand further than this, an agent starts its path over from the new spot; closer, it
// slides there along the mesh.
constexpr float kTeleportDistance = 1;
// A stopped agent sets off again once its target is this much beyond the stopping distance.
constexpr float kResumeMargin = 0.5f;
// Below this speed the heading is left alone rather than following jitter.
constexpr float kMinTurnSpeed = 0.1f;

// A snapshot of what the crowd was last told; beforeCrowdUpdate compares it with the fields to
// notice edits.
struct CrowdSettings {
    float speed, acceleration, radius, height;
    bool operator==(const CrowdSettings&) const = default;
};

CrowdSettings crowdSettingsOf(const NavAgent& a) {
    return {a.speed, a.acceleration, a.radius, a.height};
}

}  // namespace

struct NavAgent::Impl {
    uint64_t order = nextCreationOrder++;
    NavMeshSystem* system = nullptr;  // while enabled
    int slot = -1;                    // crowd slot while there is a mesh
    Vec3 written;                     // where the object was last put
    std::optional<Vec3> target;       // the point of the mesh aimed at
    bool stopped = false;             // held within the stopping distance
    float stopGap = 0;                // how far from the target it began to stop
    CrowdSettings applied{};
};

NavAgent::NavAgent() : impl_(std::make_unique<Impl>()) {}

// Copies the settings alone. The copy has its own creation order, no slot and no destination until
// it is given one.
NavAgent::NavAgent(const NavAgent& o)
    : Component(o),
      baseOffset(o.baseOffset),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      acceleration(o.acceleration),
      radius(o.radius),
      height(o.height),
      stoppingDistance(o.stoppingDistance),
      impl_(std::make_unique<Impl>()) {}

// For an agent destroyed while still enabled; after onDisable the system is null and nothing is
// left to do.
NavAgent::~NavAgent() {
    if (impl_->system) {
        if (impl_->slot >= 0) impl_->system->leaveCrowd(impl_->slot);
        impl_->system->removeAgent(*this);
    }
}

void NavAgent::fields(FieldVisitor& v) {
    v("baseOffset", baseOffset);
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("radius", radius);
    v("height", height);
    v("stoppingDistance", stoppingDistance);
}

uint64_t NavAgent::creationOrder() const {
    return impl_->order;
}

void NavAgent::onEnable() {
    NavMeshSystem* system = NavMeshSystem::of(engine());
    if (!system) return;
    impl_->system = system;
    system->addAgent(*this);
    joinCrowd();
}

void NavAgent::onDisable() {
    Impl& m = *impl_;
    if (!m.system) return;
    if (m.slot >= 0) m.system->leaveCrowd(m.slot);
    m.system->removeAgent(*this);
    leaveSystem();
}

void NavAgent::joinCrowd() {
    Impl& m = *impl_;
    if (!m.system || m.slot >= 0) return;
    Vec3 p = transform().position();
    // The crowd works at mesh height: an object at y 1.5 with a baseOffset of 0.5 joins at y 1.
    // moveObject adds the offset back.
    int slot = m.system->joinCrowd(*this, p - Vec3{0, baseOffset, 0});
    if (slot < 0) return;
    m.slot = slot;
    m.written = p;
    m.applied = crowdSettingsOf(*this);
    m.stopped = false;
    m.target.reset();
    if (hasDestination_) m.target = m.system->requestTarget(slot, destination_);
}

// Forgets the slot without handing it back, so onDisable calls leaveCrowd first.
void NavAgent::dropSlot() {
    impl_->slot = -1;
    impl_->stopped = false;
    impl_->target.reset();
}

void NavAgent::leaveSystem() {
    dropSlot();
    impl_->system = nullptr;
}

void NavAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    Impl& m = *impl_;
    if (m.slot < 0) return;
    // A standing agent stays put for small changes of target: with a stopGap of 2, anything within
    // 2.5 is only noted.
    if (m.stopped &&
        flatDistance(m.system->agentPosition(m.slot), target) <= m.stopGap + kResumeMargin) {
        m.target = target;
        return;
    }
    m.stopped = false;
    m.target = m.system->requestTarget(m.slot, target);
}

Vec3 NavAgent::velocity() const {
    return impl_->slot >= 0 ? impl_->system->agentVelocity(impl_->slot) : Vec3{};
}

// Measured along the path while walking, but in a straight line when stopped or when there is no
// slot or target.
float NavAgent::remainingDistance() const {
    const Impl& m = *impl_;
    if (!hasDestination_) return 0;
    if (m.slot < 0 || !m.target) return distance(transform().position(), destination_);
    if (m.stopped) return distance(m.system->agentPosition(m.slot), *m.target);
    return m.system->pathDistance(m.slot);
}

void NavAgent::warp(Vec3 position) {
    Impl& m = *impl_;
    if (m.slot < 0) {
        transform().setPosition(position);
        return;
    }
    m.system->place(m.slot, position - Vec3{0, baseOffset, 0}, true);
    // The object goes where the crowd placed the agent, which need not be exactly the point asked
    // for.
    moveObject(m.system->agentPosition(m.slot), transform().rotation());
}

void NavAgent::applySettings() {
    Impl& m = *impl_;
    if (m.slot < 0) return;
    m.system->updateParams(m.slot, *this);
    m.applied = crowdSettingsOf(*this);
}

void NavAgent::beforeCrowdUpdate() {
    Impl& m = *impl_;
    if (!m.system) return;
    joinCrowd();  // a crowd that was full may have room now
    if (m.slot < 0) return;
    if (!(crowdSettingsOf(*this) == m.applied)) applySettings();

    Vec3 p = transform().position();
    // Only sideways moves count. A change of height alone is overwritten by the next
    // afterCrowdUpdate.
    float moved = flatDistance(p, m.written);
    if (moved > 1e-3f) {
        m.system->place(m.slot, p - Vec3{0, baseOffset, 0}, moved > kTeleportDistance);
        m.written = p;
    }
    // Catches a stopped agent that has been moved away from its target; it asks for a path to the
    // original destination again.
    if (m.stopped && m.target &&
        flatDistance(m.system->agentPosition(m.slot), *m.target) > m.stopGap + kResumeMargin) {
        m.stopped = false;
        m.target = m.system->requestTarget(m.slot, destination_);
    }
}

void NavAgent::afterCrowdUpdate(float dt) {
    Impl& m = *impl_;
    if (m.slot < 0) return;
    Vec3 v = m.system->agentVelocity(m.slot);
    // Keeps the heading level on slopes.
    v.y = 0;
    Quat rotation = transform().rotation();
    if (v.length() > kMinTurnSpeed)
        rotation = rotateTowards(rotation, Quat::lookRotation(v), angularSpeed * dt);
    moveObject(m.system->agentPosition(m.slot), rotation);

    if (!m.stopped && m.target && stoppingDistance > 0) {
        // Brakes early enough to come to rest at the stopping distance.
        float braking = v.sqrLength() / (2 * std::max(acceleration, 0.01f));
        auto left = m.system->distanceToEnd(m.slot);
        if (left && *left <= stoppingDistance + braking) {
            m.system->stop(m.slot);
            m.stopped = true;
            // Braking begins beyond stoppingDistance, so the real gap is kept; otherwise the
            // resume test could set the agent off again at once.
            m.stopGap = std::max(stoppingDistance,
                                 flatDistance(m.system->agentPosition(m.slot), *m.target));
        }
    }
}

void NavAgent::moveObject(Vec3 meshPosition, Quat rotation) {
    Transform& t = transform();
    Vec3 p = meshPosition + Vec3{0, baseOffset, 0};
    if (!(p == t.position()) || !(rotation == t.rotation())) t.setPositionAndRotation(p, rotation);
    // Read back from the transform, so any rounding there is not taken for a move by hand.
    impl_->written = t.position();
}

}  // namespace cs
