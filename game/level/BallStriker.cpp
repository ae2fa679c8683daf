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
    v("cooldown", cooldown);
}

void BallStriker::onStart() {
    if (!ai) ai = gameObject().getComponent<VehicleAIController>();
}

void BallStriker::onUpdate() {
    sinceStrike_ += engine().deltaTime();
}

Vec3 BallStriker::strike(Vec3 nose, float speed, Vec3 ball) const {
    Vec3 dir = Vec3{nose.x, 0, nose.z}.normalized();
    if (ai) {
        Vec3 toGoal = Vec3{ai->pushTowards.x - ball.x, 0, ai->pushTowards.z - ball.z}.normalized();
        // A backward touch is no strike at all; a glancing one is turned only part way.
        float along = dot(dir, toGoal);
        if (along < -0.3f) return {};
        float share = std::clamp(aim, 0.0f, 1.0f) * std::clamp(along + 0.6f, 0.0f, 1.0f);
        dir = (dir * (1 - share) + toGoal * share).normalized();
    }
    return (dir + Vec3::up() * lift) * (speed * power);
}

void BallStriker::onCollisionEnter(const Collision& hit) {
    if (!hit.body || !hit.body->gameObject().getComponent<PortingStatus>()) return;
    if (sinceStrike_ < cooldown) return;
    auto own = gameObject().getComponent<PhysicsBody>();
    float speed = own ? own->speed() : 0;
    if (speed < 1) return;
    Vec3 impulse = strike(transform().forward(), speed, hit.body->transform().position());
    if (impulse.sqrLength() <= 0) return;
    sinceStrike_ = 0;
    hit.body->addForce(impulse, ForceMode::Impulse);
}
