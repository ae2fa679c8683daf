#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace cs {

class PhysicsWorld;

// Per-axis freezing, as flags that can be combined.
enum Constraints : unsigned {
    ConstraintNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// A rigid body on a scene object. Colliders on the object and its children form its shape.
// Setting the object's position or rotation moves the body at once; the body writes its pose
// back to the transform after each step.
class PhysicsBody : public Component {
    CS_COMPONENT(PhysicsBody)
public:
    PhysicsBody();
    PhysicsBody(const PhysicsBody& o);
    ~PhysicsBody() override;

    float mass = 1;
    float drag = 0;  // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool continuousCollision = false;  // sweep fast movers (the ball) so they cannot tunnel
    float maxSpeed = 0;                // 0: no clamp
    unsigned constraints = ConstraintNone;
    Vec3 centerOfMassOffset;  // local offset, lowers a car's centre of mass

    void fields(FieldVisitor& v) override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    float speed() const { return velocity().length(); }

    void setKinematic(bool kinematic);
    void setConstraints(unsigned c);
    void setMass(float m);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Turns the body to `rotation` at the next physics step.
    void moveRotation(Quat rotation);
    void movePosition(Vec3 position);
    Vec3 pointVelocity(Vec3 worldPoint) const;
    // Rebuilds the shape after colliders were added or removed below the body.
    void rebuildShape();

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace cs
