#include "platform/vehicle/VehicleAIController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/BrakeZone.h"
#include "platform/vehicle/VehicleController.h"

namespace cs {

namespace {

std::function<Ref<GameObject>()>& targetProvider() {
    static std::function<Ref<GameObject>()> provider;
    return provider;
}

// Every enabled driver, so each can see which others are inside its detector.
std::vector<VehicleAIController*>& liveDrivers() {
    static std::vector<VehicleAIController*> drivers;
    return drivers;
}

void forget(VehicleAIController* d) {
    std::erase(liveDrivers(), d);
}

// Full lock once the target is this far off the nose (degrees).
constexpr float kFullLockAngle = 25;
// Beyond this angle it slows towards kTurnSpeed so it can turn round tightly.
constexpr float kSlowTurnAngle = 45;
constexpr float kTurnSpeed = 10;  // units per second
constexpr float kLineUpSpeed = 13;
// Trying to drive but slower than this counts as blocked (units per second).
constexpr float kBlockedSpeed = 1.5f;
constexpr float kBlockedTime = 0.6f;
constexpr float kReverseTime = 0.8f;
// Less than this far in that long while driving counts as stuck too.
constexpr float kProgressWindow = 1.5f;
constexpr float kProgressDistance = 1.5f;
// Backing up for this long without moving faster than the speed below: it is backed into
// something too.
constexpr float kReverseStallTime = 0.3f;
constexpr float kReverseStallSpeed = 0.3f;
// Stuck again within this many seconds of the last time backs off longer, by this share of
// kReverseTime per time, up to kMaxRetries times.
constexpr float kRetryWindow = 4;
constexpr float kReversePerRetry = 0.5f;
constexpr int kMaxRetries = 3;
// Throttle is the speed error times this, up to full; braking starts past a small overspeed
// and is full at kFullBrakeError (units per second).
constexpr float kThrottlePerError = 0.5f;
constexpr float kBrakeDeadband = 0.5f;
constexpr float kFullBrakeError = 3;
// At least this much throttle while slower than kBlockedSpeed is pressing on against something.
constexpr float kPressingThrottle = 0.5f;
// A target more than this far off the nose (degrees) is straight behind.
constexpr float kStraightBehindAngle = 150;
// Within this far of the ball (units) and more than this far off line (degrees), a car
// lining up to push slows to kLineUpSpeed.
constexpr float kLineUpDistance = 15;
constexpr float kLineUpAngle = 20;

// Holding a station: it is there within kStationRadius; it comes in at kStationCreepSpeed plus
// kStationApproach per unit still to go; there it turns on the spot at kStationCreepSpeed when
// the target is more than kStationTurnAngle (degrees) off its nose.
constexpr float kStationRadius = 2.5f;
constexpr float kStationCreepSpeed = 3;
constexpr float kStationApproach = 1.2f;
constexpr float kStationTurnAngle = 30;

// A moving target is led by the whole anticipation from this far away, less when closer.
constexpr float kFullLeadDistance = 12;

// Pushing a ball towards a point. Behind the ball and pointing at it (alignment with the push
// direction and facing, cosines), or close and roughly right: drive at its back, kAimBehind
// behind it, then through it by kFollowThrough once within kStrikeDistance.
constexpr float kBehindAlign = 0.7f, kBehindFacing = 0.64f;
constexpr float kCloseAlign = 0.3f, kCloseDistance = 10, kCloseFacing = 0.6f;
constexpr float kStrikeDistance = 4, kAimBehind = 0.5f, kFollowThrough = 2;
// A car on top of the ball aims this far past it.
constexpr float kThroughDistance = 3;
// On the wrong side of the ball: round it this far behind and this far out to the side.
constexpr float kRoundBehind = 12, kRoundWide = 8;
// Beside or behind: drop in behind the ball by this share of the distance to it, between the
// two bounds, and out to the side by up to kDropInSide the worse it is lined up.
constexpr float kDropInShare = 0.7f, kDropInMin = 5, kDropInMax = 14, kDropInSide = 3;

// Team-mates ahead within kPassAhead and kPassHalfWidth to either side are steered round, by
// up to kPassSteer of full lock, more the closer they are.
constexpr float kPassAhead = 10, kPassHalfWidth = 3.5f, kPassSteer = 0.7f;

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
    v("holdStation", holdStation);
    v("station", station);
    v("areaMin", areaMin);
    v("areaMax", areaMax);
    v("reactionTime", reactionTime);
    v("anticipation", anticipation);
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
    blockedTime_ = reverseTime_ = lastSteer_ = lookTimer_ = progressTime_ = 0;
    seenTarget_ = nullptr;
    noticed_.clear();
    progressFrom_ = transform().position();
    vehicle_ = gameObject().getComponent<VehicleController>();
    detectorRange_ = detectorRadius / kDetectorRadiusPerUnit;
    if (!chaseTarget && targetProvider()) chaseTarget = targetProvider()();
}

void VehicleAIController::onEnable() {
    if (std::find(liveDrivers().begin(), liveDrivers().end(), this) == liveDrivers().end())
        liveDrivers().push_back(this);
}

VehicleAIController::~VehicleAIController() {
    forget(this);
}

void VehicleAIController::noticeDrivers() {
    noticed_.clear();
    Vec3 at = transform().position();
    for (VehicleAIController* d : liveDrivers()) {
        if (d == this || &d->engine() != &engine() || !d->isActiveAndEnabled()) continue;
        if (flatDistance(d->transform().position(), at) <= detectorRange_)
            noticed_.push_back(d->self<VehicleAIController>());
    }
}

void VehicleAIController::onDisable() {
    forget(this);
    noticed_.clear();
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
    // A zone counts while it holds the car's position, not merely touches its body.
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

Vec3 VehicleAIController::perceivedTarget(float dt) {
    // A fresh look every reactionTime; between looks it reckons on from what it last saw, so a
    // slow driver misjudges a ball that bounces or is struck.
    Vec3 now = chaseTarget->transform().position();
    if (chaseTarget != seenTarget_ || lookTimer_ <= 0) {
        seenTarget_ = chaseTarget;
        seen_ = now;
        seenVelocity_ = {};
        if (auto body = chaseTarget->getComponent<PhysicsBody>()) seenVelocity_ = body->velocity();
        seenVelocity_.y = 0;
        lookTimer_ = reactionTime;
    } else {
        lookTimer_ -= dt;
        seen_ += seenVelocity_ * dt;
    }
    // Leads a moving target, less so when close to it.
    float gap = flatDistance(transform().position(), seen_);
    float lead = anticipation * std::min(1.0f, gap / kFullLeadDistance);
    return seen_ + seenVelocity_ * lead;
}

Vec3 VehicleAIController::approachPoint(Vec3 target) const {
    const Transform& t = transform();
    Vec3 car = t.position();
    Vec3 toGoal = Vec3{pushTowards.x - target.x, 0, pushTowards.z - target.z}.normalized();
    Vec3 fromCar{target.x - car.x, 0, target.z - car.z};
    float dist = fromCar.length();
    if (dist < 1e-3f) return target + toGoal * kThroughDistance;
    float align = dot(fromCar * (1 / dist), toGoal);
    Vec3 nose = t.forward();
    nose = Vec3{nose.x, 0, nose.z}.normalized();
    float facing = dot(nose, fromCar * (1 / dist));  // 1: nose straight at the target
    // Behind it and pointing at it, or close and roughly right: drive at its back.
    if ((align > kBehindAlign && facing > kBehindFacing) ||
        (align > kCloseAlign && dist < kCloseDistance && facing > kCloseFacing))
        return dist > kStrikeDistance ? target - toGoal * kAimBehind
                                      : target + toGoal * kFollowThrough;
    Vec3 side{toGoal.z, 0, -toGoal.x};
    if (dot(car - target, side) < 0) side = -side;
    if (dot(car - target, toGoal) > 0) {
        // On the wrong side: round the ball wide, on the side it is already on, without
        // touching it towards its own goal, and come back in from well behind it.
        return inArea(target - toGoal * kRoundBehind + side * kRoundWide);
    }
    // Beside or behind: drop in behind it, far enough back to turn in line.
    float back = std::clamp(dist * kDropInShare, kDropInMin, kDropInMax);
    return inArea(target - toGoal * back + side * ((1 - align) * kDropInSide));
}

Vec3 VehicleAIController::inArea(Vec3 p) const {
    if (areaMin.x >= areaMax.x || areaMin.z >= areaMax.z) return p;
    return {std::clamp(p.x, areaMin.x, areaMax.x), p.y, std::clamp(p.z, areaMin.z, areaMax.z)};
}

int VehicleAIController::noticedTeamMates() const {
    // Each live driver is in the list at most once.
    return static_cast<int>(std::count_if(noticed_.begin(), noticed_.end(), [&](const auto& d) {
        return d && d->friendly == friendly;
    }));
}

float VehicleAIController::avoidTeamMates(float steer) const {
    // Team-mates inside the detector and in the way are passed rather than rammed.
    const Transform& t = transform();
    float aimGap = flatDistance(t.position(), aim_);
    for (const auto& d : noticed_) {
        if (!d || d->friendly != friendly || !d->isActiveAndEnabled()) continue;
        if (chaseTarget && &d->gameObject() == chaseTarget.get()) continue;
        Vec3 local = t.rotation().inverse() * (d->transform().position() - t.position());
        if (local.z <= 0 || local.z > kPassAhead || std::fabs(local.x) > kPassHalfWidth) continue;
        if (local.z > aimGap) continue;
        float push = kPassSteer * (1 - local.z / kPassAhead);
        steer += local.x > 0 ? -push : push;
    }
    return std::clamp(steer, -1.0f, 1.0f);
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
    Vec3 target = perceivedTarget(dt);
    bool atStation = false;
    if (holdStation) {
        aim_ = station;
        atStation = flatDistance(t.position(), station) < kStationRadius;
    } else {
        aim_ = pushTarget ? approachPoint(target) : target;
    }
    // At its station it faces the target instead of the station itself.
    Vec3 look = atStation ? target : aim_;
    Vec3 local = t.rotation().inverse() * (look - t.position());
    float angle = std::atan2(local.x, local.z) * kRadToDeg;
    float steer = std::clamp(angle / kFullLockAngle, -1.0f, 1.0f);
    // Straight behind, keep turning the way it already turns rather than flip-flopping.
    if (std::fabs(angle) > kStraightBehindAngle && lastSteer_ != 0)
        steer = std::copysign(1.0f, lastSteer_);
    noticeDrivers();
    steer = avoidTeamMates(steer);
    lastSteer_ = steer;

    float speed = vehicle_->forwardSpeed();
    if (reverseTime_ <= 0) reversedFor_ = 0;
    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        // Opposite lock while backing swings the nose round towards the target.
        vehicle_->setInputs(-1, -steer, 0);
        // Backed into something as well: give up backing and try forwards again.
        reversedFor_ += dt;
        if (reversedFor_ > kReverseStallTime && std::fabs(speed) < kReverseStallSpeed)
            reverseTime_ = 0;
        return;
    }

    float limit = speedLimit();
    float offAngle = std::fabs(angle);
    if (offAngle > kSlowTurnAngle) {
        float share = std::min((offAngle - kSlowTurnAngle) / kSlowTurnAngle, 1.0f);
        limit = std::min(limit, limit + (kTurnSpeed - limit) * share);
    }
    if (!holdStation && pushTarget && !(aim_ == target) &&
        flatDistance(t.position(), target) < kLineUpDistance && offAngle > kLineUpAngle) {
        // Lining up close to the ball: slow enough to turn in behind it rather than loop.
        limit = std::min(limit, kLineUpSpeed);
    }
    if (holdStation) {
        // Arrives at its station rather than overshooting it; waits there.
        float gap = flatDistance(t.position(), station);
        limit = atStation ? (offAngle > kStationTurnAngle ? kStationCreepSpeed : 0.0f)
                          : std::min(limit, kStationCreepSpeed + gap * kStationApproach);
    }

    float error = limit - speed;
    float throttle = std::clamp(error * kThrottlePerError, 0.0f, 1.0f);
    float brake = error < -kBrakeDeadband ? std::clamp(-error / kFullBrakeError, 0.0f, 1.0f) : 0.0f;
    vehicle_->setInputs(throttle, steer, brake);

    bool blocked = throttle > kPressingThrottle && std::fabs(speed) < kBlockedSpeed;
    blockedTime_ = blocked ? blockedTime_ + dt : 0.0f;
    // Pressing on but getting nowhere (wedged on a car, a post or the ball in a corner).
    progressTime_ += dt;
    bool waiting = holdStation && atStation;
    if (progressTime_ >= kProgressWindow) {
        bool stuck = !waiting && flatDistance(t.position(), progressFrom_) < kProgressDistance;
        progressTime_ = 0;
        progressFrom_ = t.position();
        if (stuck) blockedTime_ = kBlockedTime + 1;
    }
    sinceUnstuck_ += dt;
    if (blockedTime_ > kBlockedTime) {
        // Stuck again soon after the last time: back off further each time (a corner, a car
        // that keeps pushing back).
        retries_ = sinceUnstuck_ < kRetryWindow ? std::min(retries_ + 1, kMaxRetries) : 0;
        sinceUnstuck_ = 0;
        blockedTime_ = 0;
        progressTime_ = 0;
        progressFrom_ = t.position();
        reverseTime_ = kReverseTime * (1 + kReversePerRetry * static_cast<float>(retries_));
    }
}

}  // namespace cs
