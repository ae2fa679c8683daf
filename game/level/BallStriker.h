#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleAIController.h"

// A computer car's strike: on touching a ball it knocks it on with an impulse from its own
// speed, as the player's car does, turned part of the way towards the goal it attacks.
class BallStriker : public cs::Component {
    CS_COMPONENT(BallStriker)
public:
    cs::Ref<cs::VehicleAIController> ai;  // where it attacks (pushTowards)
    float aim = 0.5f;         // 0: the ball goes where the contact sends it, 1: at the goal
    float power = 0.8f;       // shot speed, as a share of 1.5 times the car's speed
    float lift = 0.1f;        // share of the shot sent upwards
    float goalHalfWidth = 6;  // it picks a spot this far either side of the goal's centre
    float cooldown = 0.25f;   // seconds between strikes, so pushing the ball is no volley

    void fields(cs::FieldVisitor& v) override;

    // The ball's velocity after a strike by a car with nose `nose` at `speed`, on a ball at
    // `ball` moving at `ballVelocity`, aimed at `spot`; the ball's own velocity when the touch
    // is backwards.
    cs::Vec3 shot(cs::Vec3 nose, float speed, cs::Vec3 ball, cs::Vec3 ballVelocity, cs::Vec3 spot,
                  float error) const;

protected:
    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const cs::Collision& hit) override;

private:
    float sinceStrike_ = 1000;
};
