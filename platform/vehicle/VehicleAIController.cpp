#include "platform/vehicle/VehicleAIController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/BrakeZone.h"
#include "platform/vehicle/VehicleController.h"

namespace cs {

namespace {

std::function<Ref<GameObject>()>& targetProvider() {
    static std::function<Ref<GameObject>()> provider;
    return provider;
}

// Full lock once the target is this far off the nose (degrees).
constexpr float kFullLockAngle = 25;
// Beyond this angle it slows towards kTurnSpeed so it can turn round tightly.
constexpr float kSlowTurnAngle = 45;
constexpr float kTurnSpeed = 10;  // units per second
// Trying to drive but slower than this counts as blocked (units per second).
constexpr float kBlockedSpeed = 1.5f;
constexpr float kBlockedTime = 1.0f;
constexpr float kReverseTime = 1.0f;

// Whether a point lies inside a zone's shape; shapes it cannot test count as inside, as the
// trigger said so.
bool contains(const Collider& c, Vec3 point) {
    const Transform& t = c.transform();
    Vec3 local = t.rotation().inverse() * (point - t.position());
    Vec3 s = t.lossyScale();
    local = {local.x / s.x, local.y / s.y, local.z / s.z};
    local -= c.center;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c))
        return std::fabs(local.x) <= box->size.x * 0.5f &&
               std::fabs(local.y) <= box->size.y * 0.5f && std::fabs(local.z) <= box->size.z * 0.5f;
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        return local.length() <= sphere->radius;
    return true;
}

}  // namespace

void VehicleAIController::fields(FieldVisitor& v) {
    v("chaseTarget", chaseTarget);
    v("maxSpeed", maxSpeed);
    v("detectorRadius", detectorRadius);
    v("friendly", friendly);
    v("pushTarget", pushTarget);
    v("pushTowards", pushTowards);
}

void VehicleAIController::setTargetProvider(std::function<Ref<GameObject>()> provider) {
    targetProvider() = std::move(provider);
}

float VehicleAIController::speedLimit() const {
    float kmh = maxSpeed;
    if (zoneLimit_ > 0) kmh = std::min(kmh, zoneLimit_);
    return std::max(kmh, 0.0f) / kKmhPerUnitSpeed;
}

void VehicleAIController::onStart() {
    // A copy of a live driver arrives with its original's state; start afresh.
    zones_.clear();
    zoneLimit_ = 0;
    zonesInside_ = 0;
    blockedTime_ = reverseTime_ = lastSteer_ = 0;
    vehicle_ = gameObject().getComponent<VehicleController>();
    makeDetector();
    if (!chaseTarget && targetProvider()) chaseTarget = targetProvider()();
}

void VehicleAIController::makeDetector() {
    float radius = detectorRadius / kDetectorRadiusPerUnit;
    // A copied car brings the detector of its original along.
    detector_ = nullptr;
    if (GameObject* existing = gameObject().findChild("Detector"))
        detector_ = existing->getComponent<SphereCollider>();
    if (detector_) {
        detector_->setTrigger(true);
        detector_->setRadius(radius);
        return;
    }
    auto child = engine().createObject("Detector", &gameObject());
    // Configured while inactive so the world never sees a solid half-unit sphere.
    child->setActive(false);
    detector_ = child->addComponent<SphereCollider>();
    detector_->isTrigger = true;
    detector_->radius = radius;
    child->setActive(true);
}

void VehicleAIController::onDisable() {
    if (!vehicle_) vehicle_ = gameObject().getComponent<VehicleController>();
    if (vehicle_) vehicle_->setInputs(0, 0, 1);
    blockedTime_ = 0;
    reverseTime_ = 0;
}

void VehicleAIController::onTriggerEnter(Collider& other) {
    Ref<BrakeZone> zone = other.gameObject().getComponentInParent<BrakeZone>();
    if (!zone) return;
    for (auto& z : zones_)
        if (z.collider.get() == &other) {
            z.overlaps++;
            return;
        }
    zones_.push_back({other.self<Collider>(), zone, 1});
}

void VehicleAIController::onTriggerExit(Collider& other) {
    for (auto it = zones_.begin(); it != zones_.end(); ++it)
        if (it->collider.get() == &other) {
            if (--it->overlaps <= 0) zones_.erase(it);
            return;
        }
}

void VehicleAIController::updateZoneLimit() {
    // The detector sphere reaches well beyond the car, so only zones holding the car count.
    std::erase_if(zones_, [](const ZoneContact& z) { return !z.collider || !z.zone; });
    zoneLimit_ = 0;
    zonesInside_ = 0;
    Vec3 at = transform().position();
    for (const auto& z : zones_) {
        if (!z.collider->isActiveAndEnabled() || !z.zone->isActiveAndEnabled()) continue;
        if (!contains(*z.collider, at)) continue;
        zonesInside_++;
        float limit = std::max(z.zone->targetSpeed, 0.1f);
        zoneLimit_ = zoneLimit_ > 0 ? std::min(zoneLimit_, limit) : limit;
    }
}

void VehicleAIController::onPhysicsStep() {
    if (!vehicle_) vehicle_ = gameObject().getComponent<VehicleController>();
    if (!vehicle_) return;
    if (!chaseTarget && targetProvider()) chaseTarget = targetProvider()();
    updateZoneLimit();
    const float dt = engine().deltaTime();

    if (!chaseTarget) {
        vehicle_->setInputs(0, 0, 1);
        blockedTime_ = reverseTime_ = 0;
        return;
    }

    const Transform& t = transform();
    Vec3 aim = chaseTarget->transform().position();
    if (pushTarget) {
        // Line up behind the target, seen from where it should go, before driving through it.
        Vec3 toGoal{pushTowards.x - aim.x, 0, pushTowards.z - aim.z};
        toGoal = toGoal.normalized();
        Vec3 fromTarget{t.position().x - aim.x, 0, t.position().z - aim.z};
        float behind = -dot(fromTarget.normalized(), toGoal);
        if (behind < 0.6f && fromTarget.length() > 1.0f) {
            Vec3 side{toGoal.z, 0, -toGoal.x};
            if (dot(fromTarget, side) < 0) side = -side;
            // Ahead of the target: swing wide round it; beside it: drop in behind it.
            aim = aim - toGoal * 5.0f + (behind < 0 ? side * 6.0f : Vec3{});
        } else {
            aim = aim + toGoal * 2.0f;
        }
    }
    Vec3 local = t.rotation().inverse() * (aim - t.position());
    float angle = std::atan2(local.x, local.z) * kRadToDeg;
    float steer = std::clamp(angle / kFullLockAngle, -1.0f, 1.0f);
    // Straight behind, keep turning the way it already turns rather than flip-flopping.
    if (std::fabs(angle) > 150 && lastSteer_ != 0) steer = std::copysign(1.0f, lastSteer_);
    lastSteer_ = steer;

    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        // Opposite lock while backing swings the nose round towards the target.
        vehicle_->setInputs(-1, -steer, 0);
        return;
    }

    float limit = speedLimit();
    float offAngle = std::fabs(angle);
    if (offAngle > kSlowTurnAngle) {
        float share = std::min((offAngle - kSlowTurnAngle) / kSlowTurnAngle, 1.0f);
        limit = std::min(limit, limit + (kTurnSpeed - limit) * share);
    }

    float speed = vehicle_->forwardSpeed();
    float error = limit - speed;
    float throttle = std::clamp(error * 0.5f, 0.0f, 1.0f);
    float brake = error < -0.5f ? std::clamp(-error / 3.0f, 0.0f, 1.0f) : 0.0f;
    vehicle_->setInputs(throttle, steer, brake);

    bool blocked = throttle > 0.5f && std::fabs(speed) < kBlockedSpeed;
    blockedTime_ = blocked ? blockedTime_ + dt : 0.0f;
    if (blockedTime_ > kBlockedTime) {
        blockedTime_ = 0;
        reverseTime_ = kReverseTime;
    }
}

}  // namespace cs
