#include "game/level/GoalKeeper.h"

#include <algorithm>
#include <cmath>

#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

namespace {

// Out towards the pitch from a goal line at `goalZ`.
float outwards(float goalZ) {
    return goalZ > 0 ? -1.0f : 1.0f;
}

}  // namespace

void GoalKeeper::fields(FieldVisitor& v) {
    v("goalCentre", goalCentre);
    v("standOff", standOff);
    v("reach", reach);
    v("comeOut", comeOut);
    v("shade", shade);
    v("speed", speed);
    v("reactionTime", reactionTime);
    v("clearSpeed", clearSpeed);
    v("clearLift", clearLift);
    v("cooldown", cooldown);
}

Vec3 GoalKeeper::post(Vec3 ball, Vec3 ballVelocity) const {
    const float out = outwards(goalCentre.z);
    const float lineZ = goalCentre.z + out * standOff;
    // How far in front of the waiting line the ball is (negative: between it and the goal).
    const float ahead = (ball.z - lineZ) * out;
    // Waiting: shaded towards the ball's side, leaving the far post to be beaten.
    float x = goalCentre.x + (ball.x - goalCentre.x) * shade;
    // Coming at the goal: to where it will cross the waiting line.
    float closing = -ballVelocity.z * out;
    if (closing > 1 && ahead > 0) x = ball.x + ballVelocity.x * (ahead / closing);
    x = goalCentre.x + std::clamp(x - goalCentre.x, -reach, reach);
    float z = lineZ;
    // Close to goal: out to meet it, staying goal-side of it.
    if (ahead < comeOut && ahead > -standOff) z = lineZ + out * std::max(0.0f, ahead - 3.5f);
    return {x, 0, z};
}

Vec3 GoalKeeper::clearance(Vec3 keeper, Vec3 ball) const {
    const float out = outwards(goalCentre.z);
    // Away from the keeper, and always out of the goal.
    Vec3 away{ball.x - keeper.x, 0, ball.z - keeper.z};
    away = away.sqrLength() > 1e-6f ? away.normalized() : Vec3{0, 0, out};
    Vec3 dir{away.x, 0, std::max(away.z * out, 0.5f) * out};
    dir = dir.normalized() * (1 - clearLift) + Vec3::up() * clearLift;
    return dir.normalized() * clearSpeed;
}

void GoalKeeper::onPhysicsStep() {
    auto body = gameObject().getComponent<PhysicsBody>();
    auto& gsh = GameplayScript_Handler::gsh;
    if (!body || body->isKinematic || !gsh || !gsh->currentBall) return;
    const float dt = engine().deltaTime();
    sinceClear_ += dt;
    GameObject& ball = *gsh->currentBall;
    Vec3 b = ball.transform().position();
    auto ballBody = ball.getComponent<PhysicsBody>();
    Vec3 bv = ballBody ? ballBody->velocity() : Vec3{};

    lookTimer_ -= dt;
    if (lookTimer_ <= 0 || !haveAim_) {
        aim_ = post(b, bv);
        haveAim_ = true;
        lookTimer_ = reactionTime;
    }
    Vec3 p = transform().position();
    Vec3 to{aim_.x - p.x, 0, aim_.z - p.z};
    // Eases in over the last couple of units instead of overshooting its spot.
    float d = to.length();
    Vec3 v = d > 1e-4f ? to / d * std::min(speed, d * 4) : Vec3{};
    body->setVelocity({v.x, body->velocity().y, v.z});
    // Broadside to the ball, along its line: it drives across and back to block.
    body->moveRotation(Quat::lookRotation(Vec3::right()));

    // A ball sitting on its roof is knocked off, never carried.
    float flat = std::hypot(b.x - p.x, b.z - p.z);
    if (flat < 2.5f && b.y > p.y + 1.5f && sinceClear_ > cooldown) clear(ball);
}

void GoalKeeper::onCollisionEnter(const Collision& hit) {
    if (!hit.body || !hit.body->gameObject().getComponent<PortingStatus>()) return;
    if (sinceClear_ < cooldown) return;
    clear(hit.body->gameObject());
}

void GoalKeeper::clear(GameObject& ball) {
    auto body = ball.getComponent<PhysicsBody>();
    if (!body) return;
    sinceClear_ = 0;
    body->setVelocity(clearance(transform().position(), ball.transform().position()));
}
