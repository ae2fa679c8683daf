#pragma once

#include "platform/core/Component.h"

// An out-of-bounds volume for cars: the player's car that enters it goes back to its spawn
// point. Computer cars and everything else are ignored.
class RespawnPlayer : public cs::Component {
    CS_COMPONENT(RespawnPlayer)
protected:
    void onTriggerEnter(cs::Collider& other) override;
};
