#include "game/level/StayInPlay.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"

using namespace cs;

namespace {

// The car that a hit below belongs to, if it is one.
PhysicsBody* carBelow(const RaycastHit& hit) {
    if (!hit.collider) return nullptr;
    Ref<PhysicsBody> body = hit.collider->attachedBody();
    if (!body || !body->gameObject().getComponent<VehicleController>()) {
        // The player's car has no vehicle controller, only its tag.
        if (!body || body->gameObject().tag() != "Player") return nullptr;
    }
    return body.get();
}

}  // namespace

void StayInPlay::fields(FieldVisitor& v) {
    v("tippedFor", tippedFor);
    v("onACarFor", onACarFor);
    v("inRecessFor", inRecessFor);
    v("pitchHalfLength", pitchHalfLength);
    v("goalHalfWidth", goalHalfWidth);
    v("rideHeight", rideHeight);
}

void StayInPlay::onPhysicsStep() {
    auto vc = gameObject().getComponent<VehicleController>();
    auto body = gameObject().getComponent<PhysicsBody>();
    PhysicsWorld* world = PhysicsWorld::of(engine());
    // Held by the level (before GO, after a goal) or parked: nothing to look after.
    if (!vc || !vc->isActiveAndEnabled() || !body || body->isKinematic || !world) {
        tipped_ = onCar_ = recess_ = blocked_ = switched_ = 0;
        wasRighting_ = false;
        leaving_ = false;
        return;
    }
    const float dt = engine().deltaTime();
    const Vec3 p = transform().position();
    const Vec3 up = transform().rotation() * Vec3::up();
    // The car has just rolled itself upright: stop the roll there, or it carries on over.
    if (wasRighting_ && !vc->righting()) {
        Vec3 w = body->angularVelocity();
        body->setAngularVelocity(up * dot(w, up));
    }
    wasRighting_ = vc->righting();

    tipped_ = up.y < 0.5f ? tipped_ + dt : 0;
    // Under its middle and both ends: a car can stand on another by its nose.
    PhysicsBody* other = nullptr;
    for (float along : {0.0f, 1.5f, -1.5f}) {
        auto below = world->raycast(p + transform().forward() * along, Vec3{0, -1, 0}, 2.5f, false,
                                    body.get());
        if (below && (other = carBelow(*below))) break;
    }
    onCar_ = other ? onCar_ + dt : 0;
    if (tipped_ >= tippedFor || onCar_ >= onACarFor) {
        setDown(*body, other ? other->transform().position() : p, other != nullptr);
        tipped_ = onCar_ = 0;
        return;
    }

    // Inside a recess, behind the goal line, while the ball is not in that recess.
    float side = p.z < 0 ? -1.0f : 1.0f;
    bool inRecess = std::fabs(p.z) > pitchHalfLength + 0.5f && std::fabs(p.x) < goalHalfWidth + 1;
    bool ballThere = false;
    if (auto& gsh = GameplayScript_Handler::gsh; gsh && gsh->currentBall) {
        Vec3 b = gsh->currentBall->transform().position();
        ballThere = std::fabs(b.z) > pitchHalfLength - 2 && b.z * side > 0;
    }
    recess_ = inRecess && !ballThere ? recess_ + dt : 0;
    if (recess_ >= inRecessFor) leaving_ = true;
    // Out over the line, or the ball has come to it: the driver takes over again.
    if (leaving_ && (std::fabs(p.z) < pitchHalfLength - 1.5f || ballThere)) leaving_ = false;
    if (leaving_) steerOutOfRecess(*vc, side);
}

void StayInPlay::setDown(PhysicsBody& body, Vec3 awayFrom, bool shiftAside) {
    Vec3 p = transform().position();
    if (shiftAside) {
        // Off the side of the car it stood on, towards the middle of the pitch if it is
        // straight above.
        Vec3 off{p.x - awayFrom.x, 0, p.z - awayFrom.z};
        if (off.sqrLength() < 0.25f) off = Vec3{-p.x, 0, -p.z};
        if (off.sqrLength() < 1e-4f) off = Vec3::right();
        p = awayFrom + off.normalized() * 3.5f;
    }
    // The ground under that spot, wherever the car's own shape is.
    float groundY = 0;
    if (PhysicsWorld* world = PhysicsWorld::of(engine()))
        if (auto hit = world->raycast({p.x, p.y + 4, p.z}, Vec3{0, -1, 0}, 12, false, &body))
            groundY = hit->point.y;
    Vec3 flat{transform().forward().x, 0, transform().forward().z};
    if (flat.sqrLength() < 1e-4f) flat = Vec3{transform().up().x, 0, transform().up().z};
    if (flat.sqrLength() < 1e-4f) flat = Vec3::forward();
    transform().setPositionAndRotation({p.x, groundY + rideHeight, p.z},
                                       Quat::lookRotation(flat.normalized()));
    body.setVelocity({});
    body.setAngularVelocity({});
}

void StayInPlay::steerOutOfRecess(VehicleController& vc, float side) {
    const float dt = engine().deltaTime();
    const Vec3 p = transform().position();
    // The middle of the mouth, a little out on the pitch.
    Vec3 exit{std::clamp(p.x, -goalHalfWidth + 4, goalHalfWidth - 4), 0,
              side * (pitchHalfLength - 6)};
    Vec3 want = Vec3{exit.x - p.x, 0, exit.z - p.z}.normalized();
    Vec3 fwd = Vec3{transform().forward().x, 0, transform().forward().z}.normalized();
    // Positive when the exit is to the car's right (seen from above, y up).
    float turn = fwd.z * want.x - fwd.x * want.z;
    bool forwards = dot(fwd, want) > 0.5f;
    // Pinned against a net or a post: the other way round for a moment.
    if (switched_ > 0) {
        switched_ -= dt;
        forwards = !forwards;
    }
    float speed = std::fabs(vc.forwardSpeed());
    blocked_ = speed < 1.0f ? blocked_ + dt : 0;
    if (blocked_ > 0.3f && switched_ <= 0) {
        switched_ = 0.6f;
        blocked_ = 0;
    }
    if (forwards)
        vc.setInputs(0.8f, std::clamp(turn * 3, -1.0f, 1.0f), 0);
    else
        // Backing out, the rear swings away so the nose comes round towards the exit.
        vc.setInputs(-1, turn >= 0 ? -1.0f : 1.0f, 0);
}
