#pragma once

#include "platform/core/Component.h"

// An out-of-bounds volume or surface: a ball that reaches it puts the ball in play back on
// its spawn point, still moving as it was.
class RespawnBallOutOfBounds : public cs::Component {
    CS_COMPONENT(RespawnBallOutOfBounds)
protected:
    void onCollisionEnter(const cs::Collision& hit) override;
    void onTriggerEnter(cs::Collider& other) override;

private:
    void respawnIfBall(cs::GameObject& other);
};
