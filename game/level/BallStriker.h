#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleAIController.h"

// A computer car's strike: on touching a ball it knocks it on with an impulse from its own
// speed, as the player's car does, turned part of the way towards the goal it attacks.
class BallStriker : public cs::Component {
    CS_COMPONENT(BallStriker)
public:
    cs::Ref<cs::VehicleAIController> ai;  // where it attacks (pushTowards)
    float aim = 0.5f;    // 0: straight along the car's nose, 1: straight at the goal
    float power = 0.8f;  // share of its speed given to the ball
    float lift = 0.1f;   // share of the strike sent upwards
    float cooldown =
        0.25f;  // seconds between strikes, so a car pushing the ball does not chain them

    void fields(cs::FieldVisitor& v) override;

    // The strike's impulse for a car moving at `speed` along `nose` hitting a ball at `ball`.
    cs::Vec3 strike(cs::Vec3 nose, float speed, cs::Vec3 ball) const;

protected:
    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const cs::Collision& hit) override;

private:
    float sinceStrike_ = 1000;
};
