#pragma once

#include "platform/core/Component.h"

// A volume the ball passes through: the second passage brings the player back to the spawn
// point, then the volume switches itself off for good.
class BallComingBackToPlayer : public cs::Component {
    CS_COMPONENT(BallComingBackToPlayer)
public:
    bool hasPassed = false;

    void fields(cs::FieldVisitor& v) override;

protected:
    void onTriggerEnter(cs::Collider& other) override;
};
