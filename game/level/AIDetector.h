#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleAIController.h"

// A trigger volume on a computer car: an opposing driver goes after a car that comes into it
// and back to the ball in play when that car leaves.
class AIDetector : public cs::Component {
    CS_COMPONENT(AIDetector)
public:
    cs::Ref<cs::VehicleAIController> ai;

    void fields(cs::FieldVisitor& v) override;

protected:
    void onTriggerEnter(cs::Collider& other) override;
    void onTriggerExit(cs::Collider& other) override;
};
