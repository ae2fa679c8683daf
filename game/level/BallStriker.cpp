/*
 * Turns a car's contact with a ball into a new ball velocity. onCollisionEnter filters the
 * contact, picks a random spot in the goal and asks shot() for the velocity, then adds the
 * difference to the ball's body. shot() changes no state, so its result depends on its arguments
 * and the tuning fields alone.
 */
#include "game/level/BallStriker.h"

#include <algorithm>

#include "game/arena/PortingStatus.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

void BallStriker::fields(FieldVisitor& v) {
    v("ai", ai);
    v("aim", aim);
    v("power", power);
    v("lift", lift);
    v("goalHalfWidth", goalHalfWidth);
    v("cooldown", cooldown);
}

void BallStriker::onStart() {
    if (!ai) ai = gameObject().getComponent<VehicleAIController>();
}

void BallStriker::onUpdate() {
    sinceStrike_ += engine().deltaTime();
}

Vec3 BallStriker::shot(Vec3 nose, float speed, Vec3 ball, Vec3 ballVelocity, Vec3 spot,
                       float error) const {
    Vec3 dir = Vec3{nose.x, 0, nose.z}.normalized();
    Vec3 toGoal = Vec3{spot.x - ball.x, 0, spot.z - ball.z}.normalized();
    // A backward touch is no strike at all; a glancing one is turned only part of the way.
    float along = dot(dir, toGoal);
    if (along < -0.3f) return ballVelocity;
    // A less skilled driver misses its spot by up to 30 degrees.
    float miss = error * (1 - std::clamp(aim, 0.0f, 1.0f)) * 30 * kDegToRad;
    float c = std::cos(miss), sn = std::sin(miss);
    Vec3 aimed{toGoal.x * c + toGoal.z * sn, 0, -toGoal.x * sn + toGoal.z * c};
    // With aim 0.5 a touch in line with the goal gives a share of 0.5, and one at right angles 0.5
    // * 0.6 = 0.3.
    float share = std::clamp(aim, 0.0f, 1.0f) * std::clamp(along + 0.6f, 0.0f, 1.0f);
    Vec3 shotDir = (dir * (1 - share) + aimed * share).normalized();
    // A strike does not slow the ball: at speed 20 and power 0.8 the shot is 24, but a ball
    // already moving at 30 keeps 30.
    float shotSpeed = std::max(ballVelocity.length(), speed * power * 1.5f);
    return (shotDir + Vec3::up() * lift) * shotSpeed;
}

void BallStriker::onCollisionEnter(const Collision& hit) {
    if (!hit.body || !hit.body->gameObject().getComponent<PortingStatus>()) return;
    if (sinceStrike_ < cooldown) return;
    auto own = gameObject().getComponent<PhysicsBody>();
    float speed = own ? own->speed() : 0;
    if (speed < 1 || !ai) return;
    Random& rng = engine().random();
    Vec3 spot = ai->pushTowards + Vec3{rng.range(-goalHalfWidth, goalHalfWidth), 0, 0};
    Vec3 before = hit.body->velocity();
    Vec3 after = shot(transform().forward(), speed, hit.body->transform().position(), before, spot,
                      rng.range(-1.0f, 1.0f));
    // An unchanged velocity means a backward touch, which must not start the cooldown.
    if (after == before) return;
    sinceStrike_ = 0;
    hit.body->addForce(after - before, ForceMode::VelocityChange);
}
