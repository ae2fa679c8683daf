#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace cs {

namespace {

constexpr int kWheels = 4;
// Height of the centre of mass above the ground at which a 2 x 1 car turns over freely.
constexpr float kRightingClearance = 1.3f;
// Surfaces steeper than about 70 degrees are walls, not ground.
constexpr float kMinGroundFacing = 0.35f;

// Wheels 0 and 1 are the front left and right, 2 and 3 the rear pair.
Vec3 mountOf(Vec3 frontRight, int i) {
    return {i % 2 == 0 ? -frontRight.x : frontRight.x, frontRight.y,
            i < 2 ? frontRight.z : -frontRight.z};
}

Vec3 alongPlane(Vec3 v, Vec3 normal) {
    return (v - normal * dot(v, normal)).normalized();
}

float signOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

void VehicleController::fields(FieldVisitor& v) {
    v("throttle", throttle);
    v("steering", steering);
    v("brake", brake);
    v("topSpeed", topSpeed);
    v("acceleration", acceleration);
    v("maxSteerAngle", maxSteerAngle);
    v("wheelRadius", wheelRadius);
    v("suspensionLength", suspensionLength);
    v("wheelOffset", wheelOffset);
    v("suspensionStiffness", suspensionStiffness);
    v("suspensionDamping", suspensionDamping);
    v("antiRoll", antiRoll);
    v("lateralGrip", lateralGrip);
    v("maxGripAcceleration", maxGripAcceleration);
    v("rearGripFactor", rearGripFactor);
    v("brakeDeceleration", brakeDeceleration);
    v("rollingResistance", rollingResistance);
    v("reverseSpeedFraction", reverseSpeedFraction);
    v("highSpeedSteerFraction", highSpeedSteerFraction);
    v("steerRate", steerRate);
    v("tiltDamping", tiltDamping);
    v("airLevelling", airLevelling);
    v("centerOfMass", centerOfMass);
    v("rightingDelay", rightingDelay);
    v("resetDelay", resetDelay);
}

void VehicleController::setInputs(float throttleIn, float steeringIn, float brakeIn) {
    throttle = std::clamp(throttleIn, -1.0f, 1.0f);
    steering = std::clamp(steeringIn, -1.0f, 1.0f);
    brake = std::clamp(brakeIn, 0.0f, 1.0f);
}

float VehicleController::forwardSpeed() const {
    if (!body_) return 0;
    return dot(body_->velocity(), transform().forward());
}

void VehicleController::onEnable() {
    stuckTime_ = 0;
    righting_ = false;
    findBody();
}

void VehicleController::onDisable() {
    // The body keeps its momentum and coasts; only the wheels stop working.
    grounded_ = 0;
    stuckTime_ = 0;
    righting_ = false;
}

bool VehicleController::findBody() {
    // A copy of a live car arrives holding its original's body.
    if (!body_ || &body_->gameObject() != &gameObject())
        body_ = gameObject().getComponent<PhysicsBody>();
    if (body_ && !massCentred_) {
        massCentred_ = true;
        if (body_->centerOfMassOffset == Vec3::zero() && !(centerOfMass == Vec3::zero())) {
            body_->centerOfMassOffset = centerOfMass;
            body_->rebuildShape();
        }
    }
    return static_cast<bool>(body_);
}

bool VehicleController::castWheel(const PhysicsWorld& world, Vec3 origin, Vec3 dir, float reach,
                                  RaycastHit& out) const {
    // The ray starts inside the car's own shape, which it must not find.
    auto hit = world.raycast(origin, dir, reach, false, body_.get());
    if (!hit) return false;
    out = *hit;
    return true;
}

void VehicleController::onPhysicsStep() {
    if (!findBody() || body_->isKinematic || !body_->isActiveAndEnabled()) return;
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!world) return;

    const float dt = engine().deltaTime();
    const Quat rot = transform().rotation();
    const Vec3 pos = transform().position();
    const Vec3 up = rot * Vec3::up();
    const Vec3 fwd = rot * Vec3::forward();
    const Vec3 com = pos + rot * body_->centerOfMassOffset;
    const float quarter = body_->mass / kWheels;
    const Vec3 velocity = body_->velocity();
    const float vForward = dot(velocity, fwd);

    // Less lock at speed keeps the car from spinning out.
    float speedShare = std::clamp(std::fabs(vForward) / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
    float steerTarget =
        steering * maxSteerAngle * (1.0f - (1.0f - highSpeedSteerFraction) * speedShare);
    float steerStep = steerRate * dt;
    steerAngle_ += std::clamp(steerTarget - steerAngle_, -steerStep, steerStep);

    // Drive acceleration, a quarter of it from each grounded wheel, capped at top speed.
    float drive = acceleration * throttle;
    if (throttle > 0)
        drive = vForward >= topSpeed ? 0.0f : std::min(drive, (topSpeed - vForward) / dt);
    else if (throttle < 0) {
        float reverseTop = -topSpeed * reverseSpeedFraction;
        drive = vForward <= reverseTop ? 0.0f : std::max(drive, (reverseTop - vForward) / dt);
    }

    const float reach = suspensionLength + wheelRadius;
    std::array<bool, kWheels> touching{};
    std::array<float, kWheels> compression{};
    std::array<Vec3, kWheels> mounts;
    std::array<RaycastHit, kWheels> hits;
    grounded_ = 0;
    for (int i = 0; i < kWheels; ++i) {
        mounts[i] = pos + rot * mountOf(wheelOffset, i);
        // Only ground facing up carries a wheel: a car tipped against a wall cannot drive up it.
        if (!castWheel(*world, mounts[i], -up, reach, hits[i])) continue;
        if (dot(hits[i].normal, Vec3::up()) < kMinGroundFacing) continue;
        touching[i] = true;
        compression[i] = std::clamp(reach - hits[i].distance, 0.0f, suspensionLength);
        grounded_++;
    }

    float spinSum = 0;
    const float sinSteer = std::sin(steerAngle_ * kDegToRad);
    const float cosSteer = std::cos(steerAngle_ * kDegToRad);
    for (int i = 0; i < kWheels; ++i) {
        if (!touching[i]) continue;
        const RaycastHit& hit = hits[i];
        Vec3 groundVelocity;
        const Ref<PhysicsBody>& groundBody = hit.body;
        if (groundBody) groundVelocity = groundBody->pointVelocity(hit.point);

        // Suspension: a spring that only pushes, damped by how fast the mount closes in.
        float closing = -dot(body_->pointVelocity(mounts[i]) - groundVelocity, up);
        float spring =
            quarter * (suspensionStiffness * compression[i] + suspensionDamping * closing);
        if (spring > 0) {
            body_->addForceAtPosition(up * spring, mounts[i]);
            // A car standing on another car (or the ball) weighs it down.
            if (groundBody && !groundBody->isKinematic)
                groundBody->addForceAtPosition(up * -spring, hit.point);
        }

        // Tyre forces act at the height of the centre of mass so cornering cannot roll the car.
        bool front = i < 2;
        Vec3 wheelForward = rot * (front ? Vec3{sinSteer, 0, cosSteer} : Vec3::forward());
        Vec3 wheelRight = rot * (front ? Vec3{cosSteer, 0, -sinSteer} : Vec3::right());
        wheelForward = alongPlane(wheelForward, hit.normal);
        wheelRight = alongPlane(wheelRight, hit.normal);
        Vec3 at = hit.point + up * dot(com - hit.point, up);
        Vec3 slip = body_->pointVelocity(hit.point) - groundVelocity;
        float vSide = dot(slip, wheelRight);
        float vLong = dot(slip, wheelForward);
        spinSum += vLong;

        float gripLimit = quarter * maxGripAcceleration * (front ? 1.0f : rearGripFactor);
        float side = std::clamp(-vSide * quarter * lateralGrip / dt, -gripLimit, gripLimit);

        float along = quarter * drive;
        float resist = brakeDeceleration * brake + rollingResistance;
        if (drive != 0 && signOf(drive) == signOf(vLong)) resist = brakeDeceleration * brake;
        // Never more than it takes to stop the wheel this step, so braking does not reverse.
        along -= signOf(vLong) * std::min(quarter * resist, quarter * std::fabs(vLong) / dt);

        body_->addForceAtPosition(wheelRight * side + wheelForward * along, at);
    }

    // Anti-roll bars push the more compressed side of each axle up and the other side down.
    for (int axle = 0; axle < kWheels; axle += 2) {
        float push = quarter * antiRoll * (compression[axle] - compression[axle + 1]);
        if (touching[axle]) body_->addForceAtPosition(up * push, mounts[axle]);
        if (touching[axle + 1]) body_->addForceAtPosition(up * -push, mounts[axle + 1]);
    }

    if (grounded_ > 0)
        spin_ = std::fmod(spin_ + spinSum / grounded_ / wheelRadius * dt * kRadToDeg, 360.0f);
    steady(dt);
    rightItself(*world, dt);
}

void VehicleController::steady(float dt) {
    const Vec3 up = transform().rotation() * Vec3::up();
    Vec3 w = body_->angularVelocity();
    if (grounded_ > 0) {
        Vec3 tilt = w - up * dot(w, up);
        w -= tilt * std::min(1.0f, tiltDamping * dt);
    }
    // Off its wheels (knocked up by a car or the ball) it leans back towards upright, so most
    // knocks end on the wheels rather than the roof.
    if (grounded_ < 3 && !righting_) {
        Vec3 axis = cross(up, Vec3::up());
        float s = axis.length();
        if (s > 1e-3f) {
            float angle = std::atan2(s, dot(up, Vec3::up()));
            w += axis / s * (std::min(angle, 1.0f) * airLevelling * dt);
        }
    }
    body_->setAngularVelocity(w);
}

void VehicleController::rightItself(const PhysicsWorld& world, float dt) {
    const Vec3 worldUp = Vec3::up();
    const Quat rot = transform().rotation();
    const Vec3 up = rot * Vec3::up();
    float upright = dot(up, worldUp);

    if (!righting_) {
        // Falling or sliding on its roof counts; only being knocked along the ground does not.
        Vec3 v = body_->velocity();
        bool tipped = upright < 0.5f && std::hypot(v.x, v.z) < 3.0f;
        stuckTime_ = tipped ? stuckTime_ + dt : 0.0f;
        if (stuckTime_ < rightingDelay) return;
        righting_ = true;
    } else {
        stuckTime_ += dt;
    }
    if (upright > 0.9f) {
        righting_ = false;
        stuckTime_ = 0;
        return;
    }

    // Ground under the car, wherever the car's own shape is.
    Vec3 com = transform().position() + rot * body_->centerOfMassOffset;
    RaycastHit ground;
    bool hasGround = castWheel(world, com + worldUp * 2.0f, -worldUp, 10.0f, ground);
    float height = hasGround ? com.y - ground.point.y : 10.0f;

    if (stuckTime_ >= resetDelay) {
        // Still not back on its wheels: set it down upright just above the ground.
        Vec3 flat = alongPlane(rot * Vec3::forward(), worldUp);
        if (flat == Vec3::zero()) flat = alongPlane(up, worldUp);  // standing on its nose
        Vec3 base = hasGround ? ground.point : com - worldUp * 0.5f;
        float ride = -wheelOffset.y + wheelRadius + suspensionLength * 0.8f;
        transform().setPositionAndRotation(base + worldUp * ride, Quat::lookRotation(flat));
        body_->setVelocity(Vec3::zero());
        body_->setAngularVelocity(Vec3::zero());
        righting_ = false;
        stuckTime_ = 0;
        return;
    }

    // Lift clear of the ground and roll back towards upright.
    Vec3 axis = cross(up, worldUp);
    if (axis.length() < 0.05f) axis = rot * Vec3::forward();
    float angle = std::acos(std::clamp(upright, -1.0f, 1.0f));
    body_->setAngularVelocity(axis.normalized() * std::min(angle * 8.0f, 8.0f));
    Vec3 v = body_->velocity();
    float lift = height < kRightingClearance ? 4.0f : 0.0f;
    body_->setVelocity({v.x * 0.9f, lift, v.z * 0.9f});
}

}  // namespace cs
