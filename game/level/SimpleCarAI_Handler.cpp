/*
 * Chases the nearest ball in physics steps. AssignTarget chooses it at start, and again when the
 * ray ahead meets a wall or a car or when the ball is marked as ported; otherwise the step sends
 * the target's position to the navigation agent. Running into a ball pushes it along the car's
 * nose.
 */
#include "game/level/SimpleCarAI_Handler.h"

#include "game/arena/PortingStatus.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

using namespace cs;

void SimpleCarAI_Handler::fields(FieldVisitor& v) {
    v("maxSpeed", maxSpeed);
    v("movementForce", movementForce);
    v("currentScore", currentScore);
    v("currentTarget", currentTarget);
    v("currentAgent", currentAgent);
    v("_rigidBody", _rigidBody);
    v("isFriendly", isFriendly);
    v("temp", temp);
}

void SimpleCarAI_Handler::operations(OperationList<SimpleCarAI_Handler>& ops) {
    ops.op("AssignTarget", &SimpleCarAI_Handler::AssignTarget);
}

void SimpleCarAI_Handler::onCreate() {
    currentAgent = gameObject().getComponent<NavAgent>();
    if (!currentAgent) return;
    currentAgent->baseOffset = 0;
    // maxSpeed is copied to the agent here, so changing the field later does not alter the car's
    // speed.
    currentAgent->speed = maxSpeed;
    currentAgent->angularSpeed = 270;
    currentAgent->radius = 2;
    currentAgent->height = 2;
}

void SimpleCarAI_Handler::onStart() {
    AssignTarget();
}

void SimpleCarAI_Handler::AssignTarget() {
    auto nearest = GetNearestTarget();
    // With no ball at all it keeps what it had.
    if (nearest) currentTarget = nearest;
}

Ref<GameObject> SimpleCarAI_Handler::GetNearestTarget() {
    Vec3 at = transform().position();
    Ref<GameObject> best;
    float bestDistance = 0;
    for (auto& ball : engine().findAllWithTag("Balls")) {
        float d = distance(ball->transform().position(), at);
        // The test for an empty best lets the first ball in, as no distance is below the starting
        // 0. Of two equally near balls the first found stays.
        if (!best || d < bestDistance) {
            best = ball;
            bestDistance = d;
        }
    }
    return best;
}

void SimpleCarAI_Handler::onPhysicsStep() {
    // Facing an obstacle does not end the step: the nearest ball is chosen again and the car still
    // gets a destination below.
    if (auto* world = PhysicsWorld::of(engine())) {
        auto hit = world->raycast(transform().position(), transform().forward(), kLookAhead, false,
                                  _rigidBody.get());
        if (hit && hit->gameObject &&
            (hit->gameObject->compareTag("Edges") || hit->gameObject->compareTag("AI") ||
             hit->gameObject->compareTag("Player")))
            AssignTarget();
    }
    if (!currentTarget) return;
    if (auto ball = currentTarget->getComponent<PortingStatus>(); ball && ball->hasBeenPorted) {
        AssignTarget();
        // The newly chosen ball becomes the destination in the next step.
        return;
    }
    if (currentAgent) currentAgent->setDestination(currentTarget->transform().position());
}

void SimpleCarAI_Handler::onCollisionEnter(const Collision& hit) {
    if (!hit.body || !hit.body->gameObject().getComponent<PortingStatus>()) return;
    float strength = _rigidBody ? _rigidBody->speed() : 0;
    // As an impulse, the push moves a heavy ball less than a light one; at a standstill or without
    // a body it is zero.
    hit.body->addForce(transform().forward() * strength, ForceMode::Impulse);
}
