#pragma once

#include "platform/core/Component.h"

namespace cs {

// Animates a car from its motion: spins the children named "Wheel..." by the distance driven
// and tilts the child named "Body" into turns. Enabled and disabled together with the motor.
class CarAnimatorDriver : public Component {
    CS_COMPONENT(CarAnimatorDriver)
public:
    float wheelRadius = 0.45f;
    float maxLean = 6;  // degrees of body roll at a full-speed turn

    void fields(FieldVisitor& v) override {
        v("wheelRadius", wheelRadius);
        v("maxLean", maxLean);
    }

protected:
    void onEnable() override;
    void onLateUpdate() override;

private:
    Vec3 lastPosition_;
    float lastHeading_ = 0;
    float spin_ = 0;
    float lean_ = 0;
};

}  // namespace cs
