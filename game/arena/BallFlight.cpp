/*
 * Limits the ball's climb and adds downward acceleration each physics step, skipping a missing,
 * kinematic or weightless body.
 */
#include "game/arena/BallFlight.h"

#include "platform/physics/PhysicsBody.h"

using namespace cs;

void BallFlight::fields(FieldVisitor& v) {
    v("extraGravity", extraGravity);
    v("maxRiseSpeed", maxRiseSpeed);
}

void BallFlight::onPhysicsStep() {
    auto body = gameObject().getComponent<PhysicsBody>();
    if (!body || body->isKinematic || !body->useGravity) return;
    Vec3 v = body->velocity();
    // Sideways speed survives the cap: (5, 20, 3) becomes (5, 14, 3).
    if (v.y > maxRiseSpeed) {
        v.y = maxRiseSpeed;
        body->setVelocity(v);
    }
    body->addForce({0, -extraGravity, 0}, ForceMode::Acceleration);
}
