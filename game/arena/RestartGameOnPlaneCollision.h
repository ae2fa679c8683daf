#pragma once

#include "platform/core/Component.h"

// A solid plane below or round the arena: the player's car landing on it restarts the level.
class RestartGameOnPlaneCollision : public cs::Component {
    CS_COMPONENT(RestartGameOnPlaneCollision)
protected:
    void onCollisionEnter(const cs::Collision& hit) override;
};
