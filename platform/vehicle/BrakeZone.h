#pragma once

#include "platform/core/Component.h"

namespace cs {

// Marks a trigger volume inside which computer drivers keep to a target speed (km/h, the
// unit of VehicleAIController::maxSpeed).
class BrakeZone : public Component {
    CS_COMPONENT(BrakeZone)
public:
    float targetSpeed = 50;
    void fields(FieldVisitor& v) override { v("targetSpeed", targetSpeed); }
};

}  // namespace cs
