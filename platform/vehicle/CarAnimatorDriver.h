#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace cs {

// Animates a car from its motion: spins its wheels by the distance driven, turns the front ones
// into turns and tilts the body into them. Enabled and disabled together with the motor.
class CarAnimatorDriver : public Component {
    CS_COMPONENT(CarAnimatorDriver)
public:
    float wheelRadius = 0.45f;
    float maxLean = 6;                         // degrees of body roll at a full-speed turn
    std::vector<Ref<GameObject>> frontWheels;  // spun and steered
    std::vector<Ref<GameObject>> rearWheels;   // spun
    Ref<GameObject> body;                      // leans

    void fields(FieldVisitor& v) override {
        v("wheelRadius", wheelRadius);
        v("maxLean", maxLean);
        v("frontWheels", frontWheels);
        v("rearWheels", rearWheels);
        v("body", body);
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
