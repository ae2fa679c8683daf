#pragma once

#include <array>

#include "platform/core/Component.h"

namespace cs {

class PhysicsBody;
class PhysicsWorld;
struct RaycastHit;

// Arcade car on four raycast wheels, driving the PhysicsBody on its object through throttle,
// steering and brake. Each wheel is a ray down from its mount: a spring-damper holds the car
// up, the tyre kills sideways slip, and drive, brake and rolling resistance act along it.
// Tipped over and slow for rightingDelay seconds, the car turns itself back onto its wheels.
// Disabled, the wheels stop working altogether: no drive, steering or springs, so the car
// settles onto its body and slides to a stop under gravity and friction.
class VehicleController : public Component {
    CS_COMPONENT(VehicleController)
public:
    // Inputs, held until changed.
    float throttle = 0;  // -1 (reverse) .. 1
    float steering = 0;  // -1 (left) .. 1 (right)
    float brake = 0;     // 0 .. 1

    // Tuning.
    // Units per second; above the fastest computer driver (130 km/h, 36 units/s), whose
    // own limit then holds.
    float topSpeed = 40;
    float acceleration = 30;   // units per second squared at full throttle
    float maxSteerAngle = 35;  // degrees
    float wheelRadius = 0.4f;
    float suspensionLength = 0.5f;
    Vec3 wheelOffset{0.9f, -0.2f, 1.2f};  // front-right wheel, mirrored for the others

    // Suspension spring and damper per unit of the car's mass (1/s^2 and 1/s): at rest a
    // wheel sinks gravity / suspensionStiffness into its travel.
    float suspensionStiffness = 50;
    float suspensionDamping = 8;
    float antiRoll = 30;                  // extra spring between the wheels of an axle (1/s^2)
    float lateralGrip = 0.8f;             // share of a wheel's sideways slip removed each step
    float maxGripAcceleration = 40;       // most sideways acceleration the tyres give (units/s^2)
    float rearGripFactor = 1.5f;          // rear tyres hold on longer, so the car never spins out
    float brakeDeceleration = 40;         // units/s^2 at full brake
    float rollingResistance = 2;          // units/s^2 while rolling
    float reverseSpeedFraction = 0.4f;    // top speed backwards, as a share of topSpeed
    float highSpeedSteerFraction = 0.4f;  // steer angle left at top speed
    float steerRate = 240;                // degrees per second the front wheels turn
    float tiltDamping = 4;                // per second, roll and pitch rates on the ground
    float airLevelling = 6;  // rad/s^2 per radian of tilt, towards upright when off its wheels
    // Given to the body when it has no offset of its own: a low centre of mass keeps the car
    // on its wheels.
    Vec3 centerOfMass{0, -0.35f, 0};
    float rightingDelay = 0.5f;  // seconds tipped over and slow before it rights itself
    float resetDelay = 1.4f;     // seconds tipped over before it is set back on its wheels

    void fields(FieldVisitor& v) override;
    void setInputs(float throttleIn, float steeringIn, float brakeIn);

    // Read by animators: wheels touching the ground, speed along the car's forward axis,
    // wheel spin angle (degrees) and the front wheels' steer angle (degrees).
    int groundedWheels() const { return grounded_; }
    float forwardSpeed() const;
    float wheelSpin() const { return spin_; }
    float steerAngle() const { return steerAngle_; }
    // True while the car is turning itself back onto its wheels.
    bool righting() const { return righting_; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;

private:
    bool findBody();
    bool castWheel(const PhysicsWorld& world, Vec3 origin, Vec3 dir, float reach,
                   RaycastHit& out) const;
    void steady(float dt);
    void rightItself(const PhysicsWorld& world, float dt);

    Ref<PhysicsBody> body_;
    int grounded_ = 0;
    float spin_ = 0, steerAngle_ = 0;
    float stuckTime_ = 0;  // time upside down or on its side
    bool righting_ = false;
    bool massCentred_ = false;
};

}  // namespace cs
