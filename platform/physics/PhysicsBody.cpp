/*
 * Holds the settings of a rigid body and passes them on to the Bullet body that the physics world
 * makes for it. That Bullet body exists only while the component is in a world; otherwise settings
 * are just stored, velocities read as zero and forces are dropped. Settings with a setter reach
 * Bullet through bodyChanged, while velocities and most forces act on the rigid body at once. Move
 * targets and angular acceleration are kept in Impl instead.
 */
#include "platform/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"

namespace cs {
namespace {

// Outside a world there is nothing to update: addBody reads the fields when the body joins.
void settingsChanged(PhysicsBody::Impl& b) {
    if (b.world) b.world->impl().bodyChanged(b);
}

}  // namespace

PhysicsBody::Impl::Impl(PhysicsBody& b) : self(b) {}
PhysicsBody::Impl::~Impl() = default;

// Bullet places a body by its centre of mass. The offset is rotated but not scaled: with a quarter
// turn about z, offset (1, 0, 0) lies at (0, 1, 0) from the object.
void PhysicsBody::Impl::objectPose(Vec3& position, Quat& rotation) const {
    const Transform& t = self.transform();
    rotation = t.rotation();
    position = t.position() + rotation * self.centerOfMassOffset;
}

// Snapshot of settings that setup hands to Bullet, compared later in bodyChanged. Drag is not in
// it, as setup does not use its value.
PhysicsBody::Impl::Applied PhysicsBody::Impl::wanted() const {
    Applied a;
    a.mass = self.mass;
    a.kinematic = self.isKinematic;
    a.gravity = self.useGravity;
    a.sweep = self.continuousCollision;
    a.constraints = self.constraints;
    a.centerOfMass = self.centerOfMassOffset;
    return a;
}

PhysicsBody::PhysicsBody() : impl_(std::make_unique<Impl>(*this)) {}

// The copy makes its own Impl, so velocity and pending moves do not carry over.
PhysicsBody::PhysicsBody(const PhysicsBody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      continuousCollision(o.continuousCollision),
      maxSpeed(o.maxSpeed),
      constraints(o.constraints),
      centerOfMassOffset(o.centerOfMassOffset),
      impl_(std::make_unique<Impl>(*this)) {}

PhysicsBody::~PhysicsBody() {
    if (impl_->world) impl_->world->impl().removeBody(*impl_);
}

void PhysicsBody::fields(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("continuousCollision", continuousCollision);
    v("maxSpeed", maxSpeed);
    // The visitor gets a signed copy and may write to it, so the value is stored back afterwards.
    auto c = static_cast<int32_t>(constraints);
    v("constraints", c);
    constraints = static_cast<unsigned>(c);
    v("centerOfMassOffset", centerOfMassOffset);
}

Vec3 PhysicsBody::velocity() const {
    return impl_->rigid ? fromBt(impl_->rigid->getLinearVelocity()) : Vec3{};
}

// Frozen axes are zeroed: (3, 2, 0) with x frozen becomes (0, 2, 0). The call is lost on a
// kinematic body or one outside the world.
void PhysicsBody::setVelocity(Vec3 v) {
    if (!impl_->rigid || isKinematic) return;
    impl_->rigid->setLinearVelocity(toBt(v) * impl_->rigid->getLinearFactor());
}

Vec3 PhysicsBody::angularVelocity() const {
    return impl_->rigid ? fromBt(impl_->rigid->getAngularVelocity()) : Vec3{};
}

void PhysicsBody::setAngularVelocity(Vec3 w) {
    if (!impl_->rigid || isKinematic) return;
    impl_->rigid->setAngularVelocity(toBt(w) * impl_->rigid->getAngularFactor());
}

void PhysicsBody::setKinematic(bool kinematic) {
    // A switch takes the body out of Bullet until the next flush, so an unchanged value must not
    // get that far.
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    settingsChanged(*impl_);
}

void PhysicsBody::setConstraints(unsigned c) {
    constraints = c;
    settingsChanged(*impl_);
}

// The field keeps the value as given; setup raises the mass Bullet sees to at least 1e-4.
void PhysicsBody::setMass(float m) {
    mass = m;
    settingsChanged(*impl_);
}

// Force and Acceleration build up and act during the step, while Impulse and VelocityChange alter
// the velocity at once.
void PhysicsBody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* r = impl_->rigid.get();
    if (!r || isKinematic) return;
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            r->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels it out: acceleration 3 on mass 4 is force 12.
            r->applyCentralForce(f * r->getMass());
            break;
        case ForceMode::Impulse:
            r->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity bypasses Bullet's handling of frozen axes, so the factor is
            // applied here.
            r->setLinearVelocity(r->getLinearVelocity() + f * r->getLinearFactor());
            break;
    }
}

void PhysicsBody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* r = impl_->rigid.get();
    if (!r || isKinematic) return;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            r->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Summed in Impl instead of going to Bullet here. Several calls add up, and removeBody
            // clears the sum.
            impl_->angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            r->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor());
            break;
    }
}

void PhysicsBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* r = impl_->rigid.get();
    if (!r || isKinematic) return;
    btVector3 f = toBt(force);
    // Measured from the centre of mass, not from the object's origin; a force along this arm
    // pushes without turning.
    btVector3 arm = toBt(worldPoint) - r->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            r->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            r->applyForce(f * r->getMass(), arm);
            break;
        case ForceMode::Impulse:
            r->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // The mass factor makes the change in linear velocity equal to `force`; the spin still
            // depends on the inertia.
            r->applyImpulse(f * r->getMass(), arm);
            break;
    }
}

// Only stores the target, so a later call replaces an earlier one and removeBody discards it.
void PhysicsBody::moveRotation(Quat rotation) {
    impl_->targetRotation = rotation.normalized();
}

void PhysicsBody::movePosition(Vec3 position) {
    impl_->targetPosition = position;
}

// Linear velocity plus spin cross arm: turning at 2 rad/s about z, a point 3 units along x moves
// at 6 along y.
Vec3 PhysicsBody::pointVelocity(Vec3 worldPoint) const {
    btRigidBody* r = impl_->rigid.get();
    if (!r) return {};
    return fromBt(r->getVelocityInLocalPoint(toBt(worldPoint) - r->getCenterOfMassPosition()));
}

// Picks up collider fields that were written directly: each shape below is made again and the body
// is marked for a rebuild.
void PhysicsBody::rebuildShape() {
    if (impl_->world) impl_->world->impl().reattachBelow(gameObject(), true);
}

void PhysicsBody::onEnable() {
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!world) {
        reportMissingWorld(*this);
        return;
    }
    world->impl().addBody(*impl_);
}

void PhysicsBody::onDisable() {
    if (impl_->world) impl_->world->impl().removeBody(*impl_);
}

void PhysicsBody::onDestroy() {
    if (impl_->world) impl_->world->impl().removeBody(*impl_);
    // The flag must be set before bodyDestroyed, or attachedBody would find this body again. The
    // world is looked up through the engine because removeBody has cleared impl_->world, and a
    // body that was already disabled can still have colliders pointing at it.
    impl_->destroying = true;
    // Colliders left below become static or join a body further up.
    if (PhysicsWorld* world = PhysicsWorld::of(engine())) world->impl().bodyDestroyed(*this);
}

}  // namespace cs
