#pragma once

#include "platform/core/Component.h"

// Rides on the ball: when it reaches the space under the table ("underTable") the ball in
// play is lifted straight back up to a height from which it drops onto the pitch.
class BallHiding : public cs::Component {
    CS_COMPONENT(BallHiding)
public:
    static constexpr float kReturnHeight = 23;

protected:
    void onTriggerEnter(cs::Collider& other) override;
};
