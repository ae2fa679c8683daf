#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsBody.h"

// Drives a car on the navigation mesh after the nearest ball, picks again when it faces a wall
// or a car or its ball has scored, and strikes the ball it runs into.
class SimpleCarAI_Handler : public cs::Component {
    CS_COMPONENT(SimpleCarAI_Handler)
public:
    static constexpr float kLookAhead = 50;

    float maxSpeed = 10;
    float movementForce = 0;
    int32_t currentScore = 0;
    cs::Ref<cs::GameObject> currentTarget;
    cs::Ref<cs::NavAgent> currentAgent;
    cs::Ref<cs::PhysicsBody> _rigidBody;
    bool isFriendly = false;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<SimpleCarAI_Handler>& ops);

    void AssignTarget();
    cs::Ref<cs::GameObject> GetNearestTarget();

protected:
    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const cs::Collision& hit) override;

private:
    int32_t temp = 0;
};
