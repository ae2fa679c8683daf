#pragma once

#include "platform/core/Component.h"

// A volume the ball passes through: every second passage brings the player back to the spawn
// point, hiding the controls meanwhile, and arms it again.
class CutOffInput : public cs::Component {
    CS_COMPONENT(CutOffInput)
public:
    bool hasPassedThrough = false;

    void fields(cs::FieldVisitor& v) override;

protected:
    void onTriggerEnter(cs::Collider& other) override;
};
