#pragma once

#include "platform/core/Component.h"

// Rides on the ball: the oversized ball falls faster than the world's gravity alone pulls it,
// and a squeeze between two cars never sends it up faster than a cap, so it comes back to
// the pitch in play instead of hanging in the air for seconds.
class BallFlight : public cs::Component {
    CS_COMPONENT(BallFlight)
public:
    float extraGravity = 9.81f;  // units per second squared, on top of the world's
    float maxRiseSpeed = 14;     // units per second upwards

    void fields(cs::FieldVisitor& v) override;

protected:
    void onPhysicsStep() override;
};
