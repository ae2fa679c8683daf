#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsBody.h"

// The player's car: turns towards the stick's heading relative to the camera and, while the
// move stick is held, drives straight ahead at CarSpeed.
class DualStickShooterCharaMotor : public cs::Component {
    CS_COMPONENT(DualStickShooterCharaMotor)
public:
    cs::Ref<cs::GameObject> cameraTransform;
    std::string moveHorzAxis = "Horizontal";
    std::string moveVertAxis = "Vertical";
    std::string aimHorzAxis = "Horizontal2";
    std::string aimVertAxis = "Vertical2";
    float forwardSpeed = 10;
    float strafeSpeed = 6;
    float backwardSpeed = 4;
    float turnSpeed = 720;        // degrees per second at full tilt
    float orientationOffset = 0;  // degrees
    cs::Vec3 gravity{0, -2, 0};
    float worldMoveAngle = 0;
    float worldOrientAngle = 0;
    float CarSpeed = 25;
    // Share of the boost's gain in forwardSpeed that shows in the body's driving speed: the
    // tripled forwardSpeed drives a body car at 1.6 x CarSpeed, fast but still steerable.
    float boostShare = 0.3f;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<DualStickShooterCharaMotor>& ops);

    void MoveOrientation(float angle);
    void MovePosition(cs::Vec3 worldPos);
    float GetOrientAngle() const { return worldOrientAngle; }
    cs::Vec3 GetLocalDir() const { return localDir; }

    // A stick (x, y) as a ground heading (degrees) and tilt (0..1) relative to the camera.
    struct Stick {
        float angle = 0, tilt = 0;
    };
    static Stick stickToHeading(float x, float y, cs::Vec3 cameraRight, cs::Vec3 cameraForward);
    static float headingOf(cs::Vec3 direction);
    float inputMoveTiltNow() const { return inputMoveTilt; }
    // The speed a car with a physics body drives at: CarSpeed, raised while a boost runs.
    float drivingSpeed() const;

protected:
    void onEnable() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    cs::Ref<cs::PhysicsBody> rb;
    cs::Vec3 worldVel;
    cs::Vec3 localDir;
    float moveTilt = 0;
    float inputMoveAngle = 0, inputMoveTilt = 0;
    float inputAimAngle = 0, inputAimTilt = 0;
};
