#pragma once

#include <array>

#include "platform/core/Component.h"

namespace cs {

class PhysicsBody;

// Arcade car on four raycast wheels, driving the PhysicsBody on its object through throttle,
// steering and brake. Disabled, it stops driving and the car coasts.
class VehicleController : public Component {
    CS_COMPONENT(VehicleController)
public:
    // Inputs, held until changed.
    float throttle = 0;  // -1 (reverse) .. 1
    float steering = 0;  // -1 (left) .. 1 (right)
    float brake = 0;     // 0 .. 1

    // Tuning.
    float topSpeed = 30;       // units per second
    float acceleration = 30;   // units per second squared at full throttle
    float maxSteerAngle = 35;  // degrees
    float wheelRadius = 0.4f;
    float suspensionLength = 0.5f;
    Vec3 wheelOffset{0.9f, -0.2f, 1.2f};  // front-right wheel, mirrored for the others

    void fields(FieldVisitor& v) override;
    void setInputs(float throttleIn, float steeringIn, float brakeIn);

    // Read by animators: wheels touching the ground, speed along the car's forward axis,
    // wheel spin angle (degrees) and the front wheels' steer angle (degrees).
    int groundedWheels() const { return grounded_; }
    float forwardSpeed() const;
    float wheelSpin() const { return spin_; }
    float steerAngle() const { return steerAngle_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;

private:
    Ref<PhysicsBody> body_;
    int grounded_ = 0;
    float spin_ = 0, steerAngle_ = 0;
    float stuckTime_ = 0;  // time upside down or on its side
};

}  // namespace cs
