/*
 * Keeps Bullet's objects in step with the scene's components. A solid collider under a body goes
 * into that body's shape, while static colliders and triggers get a collision object of their own.
 * Work on bodies is put off: a change of shape takes the rigid body out of Bullet and marks it
 * dirty, and flush later rebuilds it and puts it back, so a body that was taken out is not
 * simulated before that. Bullet holds plain pointers to shapes, so a shape has to be out of use
 * before it is replaced.
 */
#include "platform/physics/PhysicsWorld.h"

// Bodies and colliders joining, changing and leaving the world: their Bullet objects, the
// compound shapes of bodies and the broadphase groups they are filed under.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace cs {
namespace {

// Broadphase groups. Queries use Bullet's default group (bit 0), so every mask keeps it.
constexpr int kDynamicGroup = 1 << 0;
constexpr int kStaticGroup = 1 << 1;
constexpr int kKinematicGroup = 1 << 2;
constexpr int kBodyTriggerGroup = 1 << 4;
constexpr int kStaticTriggerGroup = 1 << 6;
constexpr int kAll = -1;
// Static and kinematic shapes never push each other, and static triggers only care about
// things on bodies.
constexpr int kKinematicMask = kDynamicGroup | kBodyTriggerGroup | kStaticTriggerGroup;
// Bullet's default filter pairs two objects only if each one's group is in the other's mask, so
// leaving a group out on one side is enough to drop the pair.
constexpr int kStaticMask = kDynamicGroup | kBodyTriggerGroup;
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;

// A fast body sweeps when it would move more than this share of its inner radius in a step;
// the swept sphere is a little smaller than the body so that it ends up touching, not stuck.
constexpr float kSweepThreshold = 0.5f;
// With an inner radius of 0.5, a body sweeps once it moves more than 0.25 in a step, using a ball
// of radius 0.45.
constexpr float kSweptRadius = 0.9f;

// Keeps the list sorted by creation number, so its order does not depend on when items were
// enabled. The binary search needs the list to be sorted already: adding 5 to 3, 7 gives 3, 5, 7.
template <class T>
void insertByCreation(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
        return a->self.creationNumber() < b->self.creationNumber();
    });
    list.insert(it, item);
}

// Does nothing if the item is absent; unplace relies on this when it tries the trigger list for a
// solid.
template <class T>
void eraseItem(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool isAncestorOrSelf(const GameObject& ancestor, const GameObject& g) {
    for (const GameObject* x = &g; x; x = x->transform().parent())
        if (x == &ancestor) return true;
    return false;
}

// Solid box about its centre, from full edge lengths: mass 12 and extent (1, 2, 3) give (13, 10,
// 5).
btVector3 boxInertia(btScalar m, const btVector3& extent) {
    btScalar x2 = extent.x() * extent.x(), y2 = extent.y() * extent.y(),
             z2 = extent.z() * extent.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (m / 12);
}

// Local inertia of one shape; meshes (which Bullet cannot weigh) count as their bounding box.
btVector3 shapeInertia(const btCollisionShape& shape, btScalar m) {
    btVector3 inertia(0, 0, 0);
    if (shape.isConcave()) {
        btTransform identity;
        identity.setIdentity();
        btVector3 lo, hi;
        shape.getAabb(identity, lo, hi);
        return boxInertia(m, hi - lo);
    }
    shape.calculateLocalInertia(m, inertia);
    return inertia;
}

}  // namespace

// Walks the whole subtree, since the world poses of children follow their parent. Each collider
// gets the smallest update that is enough: a new shape, a new owner, a new pose or a rebuild of
// its body's compound.
void PhysicsWorld::transformChanged(GameObject& object) {
    Impl& w = *impl_;
    // Transform changes made while writingBack is set are ignored, so they do not come back as
    // teleports.
    if (w.writingBack || (w.bodies.empty() && w.colliders.empty())) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& child : g->transform().children()) stack.push_back(child.get());
        // The children are pushed before this check, because an object with no physics parts can
        // still have colliders below it.
        if (!w.carriers.count(g)) continue;
        for (const auto& comp : std::vector(g->components())) {
            if (!comp->alive()) continue;
            if (auto* pb = dynamic_cast<PhysicsBody*>(comp.get())) {
                if (pb->impl()->world == this) w.teleport(*pb->impl());
            } else if (auto* col = dynamic_cast<Collider*>(comp.get())) {
                Collider::Impl& c = *col->impl();
                if (c.world != this) continue;
                // Scale is tested first because colliderChanged also looks up the owner and places
                // the collider afresh, which covers the cases below.
                if (!(c.builtScale == col->transform().lossyScale())) {
                    w.colliderChanged(c);
                } else if (w.ownerOf(*col) != c.body) {
                    // Reparenting has changed which body is nearest.
                    w.attach(c);
                } else if (c.object) {
                    // Static colliders and triggers have their own Bullet object, so moving that
                    // is enough.
                    w.poseObject(c);
                } else if (c.body && c.placed && !isAncestorOrSelf(object, c.body->gameObject())) {
                    // Moved relative to its body: the compound needs the new offset.
                    c.body->impl()->shapeDirty = true;
                }
            }
        }
    }
}
// Counts the registered bodies and colliders per object, so transformChanged can skip the rest. A
// body and two colliders on one object count 3, and the entry goes when the count reaches zero.
void PhysicsWorld::Impl::countCarrier(const GameObject& g, int delta) {
    int& n = carriers[&g];
    n += delta;
    if (n <= 0) carriers.erase(&g);
}

// Creates the rigid body but leaves it out of Bullet; the dirty flag makes the next flush build
// its shape and add it. The world pointer has to be set before reattachBelow, because place turns
// away colliders whose body is not in this world.
void PhysicsWorld::Impl::addBody(PhysicsBody::Impl& b) {
    if (b.world) return;
    b.world = &owner;
    countCarrier(b.self.gameObject(), 1);
    insertByCreation(bodies, &b);
    b.compound = std::make_unique<btCompoundShape>();
    // Mass 1 serves only for construction; setup sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(static_cast<int>(BulletObjectKind::Body));
    b.inBullet = false;
    b.shapeDirty = true;
    setup(b);
    teleport(b);
    // Colliders that were static until now, or that waited for this body while it was disabled,
    // join it here.
    reattachBelow(b.self.gameObject());
}

// Unplaces the colliders but leaves their body pointers set, so reattachBelow can place them again
// when the body returns.
void PhysicsWorld::Impl::removeBody(PhysicsBody::Impl& b) {
    if (b.world != &owner) return;
    takeOut(b);
    // Its colliders stay attached to it, out of the world, until it comes back.
    for (auto* c : std::vector(b.solids)) {
        // The loop runs over a copy because unplace erases from the list.
        forget(*c);
        unplace(*c);
    }
    for (auto* c : std::vector(b.triggers)) {
        forget(*c);
        unplace(*c);
    }
    eraseItem(bodies, &b);
    b.children.clear();
    // The rigid body points at the compound, so it goes first. Its velocity goes with it: a body
    // that is enabled again starts at rest.
    b.rigid.reset();
    b.compound.reset();
    // Pending moves are dropped so that they do not fire when the body comes back.
    b.targetPosition.reset();
    b.targetRotation.reset();
    b.angularAcceleration = {};
    b.world = nullptr;
    countCarrier(b.self.gameObject(), -1);
}

// Expects the body to be out of the world and marked destroying. attachedBody then passes it over,
// and attach points each collider at a body further up or at none, so none keeps a pointer to the
// dying one.
void PhysicsWorld::Impl::bodyDestroyed(PhysicsBody& body) {
    for (auto* c : std::vector(colliders))
        if (c->body == &body) attach(*c);
}

void PhysicsWorld::Impl::addCollider(Collider::Impl& c) {
    if (c.world) return;
    c.world = &owner;
    countCarrier(c.self.gameObject(), 1);
    // The slot is chosen before buildShape, which stamps it on the shape. Freed slots are reused,
    // the latest first.
    if (!freeSlots.empty()) {
        c.slot = freeSlots.back();
        freeSlots.pop_back();
        slots[c.slot] = &c;
    } else {
        c.slot = static_cast<int>(slots.size());
        slots.push_back(&c);
    }
    insertByCreation(colliders, &c);
    c.buildShape();
    // The collider is not placed yet, so attach goes on to place it even if it has no body and
    // c.body already matches.
    attach(c);
}

// The body pointer, world and slot are cleared only after unplace, which needs the body to find
// the lists this collider is in.
void PhysicsWorld::Impl::removeCollider(Collider::Impl& c) {
    if (c.world != &owner) return;
    forget(c);
    unplace(c);
    if (c.slot >= 0) {
        // Leaves a gap instead of erasing, so the slot numbers of other colliders stay valid.
        slots[c.slot] = nullptr;
        freeSlots.push_back(c.slot);
    }
    c.slot = -1;
    eraseItem(colliders, &c);
    c.body = nullptr;
    c.world = nullptr;
    countCarrier(c.self.gameObject(), -1);
}

// Unplacing comes first: Bullet may still point at the old shape, which buildShape frees, and
// unplace needs the old owner. Only then is the owner looked up again.
void PhysicsWorld::Impl::colliderChanged(Collider::Impl& c) {
    if (c.world != &owner) return;
    unplace(c);
    c.buildShape();
    c.body = ownerOf(c.self);
    place(c);
}

void PhysicsWorld::Impl::bodyChanged(PhysicsBody::Impl& b) {
    if (b.world != &owner || !b.rigid) return;
    // Mass, freezing, gravity and sweeping change in place, keeping the contacts warm; a
    // kinematic switch changes Bullet's lists and a new centre of mass moves the shape.
    if (b.applied.kinematic != b.self.isKinematic ||
        !(b.applied.centerOfMass == b.self.centerOfMassOffset))
        takeOut(b);
    setup(b);
}

PhysicsBody* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
    Ref<PhysicsBody> b = c.attachedBody();
    return b.get();
}

// Moves the collider to its current owner and keeps its shape. Returns early if it is already
// placed there, so calling it for a whole subtree is cheap.
void PhysicsWorld::Impl::attach(Collider::Impl& c) {
    PhysicsBody* target = ownerOf(c.self);
    if (target == c.body && c.placed) return;
    unplace(c);
    c.body = target;
    place(c);
}

// Files the collider by kind. With no shape, or with a body that is not in this world, it stays
// unplaced, and a later attach or colliderChanged tries again.
void PhysicsWorld::Impl::place(Collider::Impl& c) {
    if (c.placed || !c.shape) return;
    // Used for triggers and static colliders. Solids on a body get no object, since Bullet sees
    // them through the body's shape.
    auto makeObject = [&](BulletObjectKind kind, int flags, int group, int mask) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        c.object->setUserPointer(&c);
        c.object->setUserIndex(static_cast<int>(kind));
        // Static objects sleep so that Bullet does not recompute their bounds every step; they
        // are moved only through poseObject, which updates them. Triggers riding on a body
        // stay awake.
        c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        Vec3 p;
        Quat q;
        c.worldPose(p, q);
        // The pose is set before adding, so that the broadphase files the object with the right
        // bounds.
        c.object->setWorldTransform(pose(p, q));
        dynamics->addCollisionObject(c.object.get(), group, mask);
    };
    if (c.body) {
        PhysicsBody::Impl& b = *c.body->impl();
        if (b.world != &owner) return;  // waits for its body
        if (c.self.isTrigger) {
            // Moved by its body, never by Bullet: kinematic keeps it out of the islands.
            makeObject(
                BulletObjectKind::Trigger,
                btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT,
                kBodyTriggerGroup, kAll);
            insertByCreation(b.triggers, &c);
        } else {
            // This only reports the problem; the mesh still joins the body.
            if (dynamic_cast<MeshCollider*>(&c.self) && !c.body->isKinematic)
                log::error(Subsystem::Physics,
                           "physics: MeshCollider on '" + c.self.gameObject().name() +
                               "' is on a moving body; meshes are for static or kinematic use");
            insertByCreation(b.solids, &c);
            // Marks the body dirty, so the next flush makes a shape that includes this collider.
            takeOut(b);
        }
    } else if (c.self.isTrigger) {
        makeObject(BulletObjectKind::Trigger,
                   btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT,
                   kStaticTriggerGroup, kStaticTriggerMask);
    } else {
        makeObject(BulletObjectKind::StaticCollider, btCollisionObject::CF_STATIC_OBJECT,
                   kStaticGroup, kStaticMask);
    }
    c.placed = true;
}

// Undoes place and keeps the shape, slot, world and body pointer. c.body must still be the body
// the collider was placed under, or its lists would keep a stale pointer.
void PhysicsWorld::Impl::unplace(Collider::Impl& c) {
    if (!c.placed) return;
    if (c.object) {
        dynamics->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (c.body) {
        PhysicsBody::Impl& b = *c.body->impl();
        eraseItem(b.triggers, &c);
        if (std::find(b.solids.begin(), b.solids.end(), &c) != b.solids.end()) {
            // The compound still points at this shape: keep the body out until it is rebuilt.
            takeOut(b);
            eraseItem(b.solids, &c);
            eraseItem(b.children, &c);
        }
    }
    c.placed = false;
}

// Can be called on a body that is already out. The rigid body object lives on, so its velocity
// survives until flush adds it again.
void PhysicsWorld::Impl::takeOut(PhysicsBody::Impl& b) {
    if (b.inBullet) dynamics->removeRigidBody(b.rigid.get());
    b.inBullet = false;
    b.shapeDirty = true;
}

// Visits the colliders on root and below. Those under a nested body find that body as the nearest
// one, so a plain attach leaves them where they are.
void PhysicsWorld::Impl::reattachBelow(GameObject& root, bool remakeShapes) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& comp : std::vector(g->components()))
            if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->alive())
                if (col->impl()->world == &owner) {
                    if (remakeShapes)
                        colliderChanged(*col->impl());
                    else
                        attach(*col->impl());
                }
        for (const auto& child : g->transform().children()) stack.push_back(child.get());
    }
    // Marks the root's body dirty even if no collider below it was placed again.
    if (remakeShapes)
        for (auto* b : bodies)
            if (&b->self.gameObject() == &root) b->shapeDirty = true;
}

// Rebuilds each waiting body once, however many of its colliders changed since the last flush.
void PhysicsWorld::Impl::flush() {
    for (auto* b : bodies)
        if (b->shapeDirty || !b->inBullet) rebuild(*b);
}

void PhysicsWorld::Impl::rebuild(PhysicsBody::Impl& b) {
    // Taken out first because the shape and the broadphase group may both change, and the group is
    // given when a body is added.
    takeOut(b);
    b.children.clear();
    for (auto* c : b.solids)
        if (c->shape) b.children.push_back(c);
    auto compound = std::make_unique<btCompoundShape>();
    Vec3 bp;
    Quat bq;
    b.objectPose(bp, bq);
    // Turns world poses into the body's frame, whose origin is the centre of mass. With an
    // unrotated body at (0, 1, 0), a collider at (0, 3, 0) gets the local offset (0, 2, 0).
    btTransform toBody = pose(bp, bq).inverse();
    btTransform first;
    first.setIdentity();
    for (auto* c : b.children) {
        Vec3 p;
        Quat q;
        c->worldPose(p, q);
        btTransform local = toBody * pose(p, q);
        if (c == b.children.front()) first = local;
        compound->addChildShape(local, c->shape.get());
    }
    // Centred means within 1e-5 of the body's origin and practically unrotated. The absolute value
    // of w is used because a quaternion and its negative are the same rotation.
    btCollisionShape* shape = compound.get();
    // A lone centred shape goes in bare: Bullet sweeps only simple shapes, and so can the ball.
    if (b.children.size() == 1 && first.getOrigin().length2() < 1e-10f &&
        std::fabs(first.getRotation().getW()) > 1 - 1e-6f)
        shape = b.children.front()->shape.get();
    // The rigid body switches to the new shape before the next line frees the old compound.
    b.rigid->setCollisionShape(shape);
    b.compound = std::move(compound);
    // Needs the new shape and compound in place, since it compares the two and takes the inertia
    // from them.
    setup(b);
    teleport(b);  // the centre of mass may have moved
    // A body with no shapes gets group and mask 0: it still moves but collides with nothing.
    int group = kDynamicGroup, mask = kAll;
    if (b.children.empty())
        group = mask = 0;
    else if (b.self.isKinematic)
        group = kKinematicGroup, mask = kKinematicMask;
    dynamics->addRigidBody(b.rigid.get(), group, mask);
    b.inBullet = true;
    b.shapeDirty = false;
}

// Copies the component's settings to the rigid body, whether or not it is in Bullet. Both
// bodyChanged and rebuild end up here, so it sets each value afresh and does not count on the
// earlier state.
void PhysicsWorld::Impl::setup(PhysicsBody::Impl& b) {
    btRigidBody& r = *b.rigid;
    const PhysicsBody& p = b.self;
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (p.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);

    // Bullet treats mass 0 as immovable, so a moving body gets at least 1e-4.
    btScalar mass = p.isKinematic ? 0 : std::max(p.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!p.isKinematic) {
        // Bare means the rigid body uses its only child's shape directly, without the compound.
        bool bare = r.getCollisionShape() != b.compound.get();
        if (b.children.empty()) {
            // A solid ball has 2/5 m r², which is 0.1 m at radius 0.5.
            inertia = btVector3(1, 1, 1) * (mass * 0.1f);  // a half-unit ball
        } else if (bare) {
            inertia = shapeInertia(*r.getCollisionShape(), mass);
        } else {
            // Children share the mass by volume; move each inertia to the centre of mass.
            float total = 0;
            for (auto* c : b.children) total += c->volume();
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
                auto* c = b.children[i];
                // With mass 8, volumes 1 and 3 get 2 and 6. If the volumes add up to nothing, the
                // shares are equal.
                btScalar m = total > 0 ? mass * c->volume() / total : mass / b.children.size();
                btVector3 li = shapeInertia(*c->shape, m);
                const btTransform& t = b.compound->getChildTransform(i);
                const btMatrix3x3& R = t.getBasis();
                const btVector3& d = t.getOrigin();
                for (int axis = 0; axis < 3; ++axis) {
                    btScalar rotated = 0;
                    // Diagonal of the child's inertia turned into the body's axes. The other terms
                    // are dropped, because Bullet stores only a diagonal.
                    for (int k = 0; k < 3; ++k) rotated += R[axis][k] * R[axis][k] * li[k];
                    // Squared distance from the axis, for the parallel axis theorem: offset (3, 4,
                    // 0) gives 16, 9 and 25.
                    btScalar off = d.length2() - d[axis] * d[axis];
                    inertia[axis] += rotated + m * off;
                }
            }
        }
        // Bullet reads zero inertia as an axis that cannot turn, so each axis keeps a small
        // minimum.
        inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    }
    r.setMassProps(mass, inertia);
    // setMassProps sets only the local inertia; the world-space tensor has to be refreshed from
    // it.
    r.updateInertiaTensor();

    unsigned c = p.constraints;
    r.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                c & FreezePositionZ ? 0 : 1));
    r.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                 c & FreezeRotationZ ? 0 : 1));
    // The factors act on later forces, not on speed the body already has, so motion along a newly
    // frozen axis is removed here.
    r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
    r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
    r.setDamping(0, 0);  // drag is applied per step in beforeStep, without Bullet's clamp

    if (p.useGravity && !p.isKinematic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the current mass, so it must come
        // after setMassProps.
        r.setGravity(toBt(gravity));
    } else {
        // Without the flag, addRigidBody would give a moving body the world's gravity again.
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    if (p.isKinematic) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    }

    // The smallest inner radius decides: a box with 0.5 and a sphere with 0.2 give 0.2. Meshes
    // report 0 and are skipped.
    float inner = 0;
    for (auto* ch : b.children) {
        float ri = ch->innerRadius();
        if (ri > 0) inner = inner > 0 ? std::min(inner, ri) : ri;
    }
    if (p.continuousCollision && !p.isKinematic && inner > 0) {
        r.setCcdMotionThreshold(inner * kSweepThreshold);
        r.setCcdSweptSphereRadius(inner * kSweptRadius);
    } else {
        // A threshold of 0 turns Bullet's sweep off.
        r.setCcdMotionThreshold(0);
        r.setCcdSweptSphereRadius(0);
    }
    // The body never falls asleep, so a new force or velocity acts without waking it first.
    r.forceActivationState(DISABLE_DEACTIVATION);
    // bodyChanged compares against this snapshot to decide whether the body must leave Bullet.
    b.applied = b.wanted();
}

// Jumps the rigid body to the object's pose. A moving body keeps its velocity.
void PhysicsWorld::Impl::teleport(PhysicsBody::Impl& b) {
    if (!b.rigid) return;
    Vec3 p;
    Quat q;
    b.objectPose(p, q);
    btTransform t = pose(p, q);
    b.rigid->setWorldTransform(t);
    // Bullet works out a kinematic body's velocity from the gap between these two transforms;
    // setting both keeps a jump from counting as motion.
    b.rigid->setInterpolationWorldTransform(t);
    if (b.self.isKinematic) {
        b.rigid->setLinearVelocity(btVector3(0, 0, 0));
        b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    // A body outside Bullet has no bounds to refresh; it gets them when it is added.
    if (b.inBullet) dynamics->updateSingleAabb(b.rigid.get());
}

// Bounds are updated by hand here because Bullet does not recompute them for sleeping static
// objects.
void PhysicsWorld::Impl::poseObject(Collider::Impl& c) {
    if (!c.object) return;
    Vec3 p;
    Quat q;
    c.worldPose(p, q);
    c.object->setWorldTransform(pose(p, q));
    if (c.object->getBroadphaseHandle()) dynamics->updateSingleAabb(c.object.get());
}

// Drops touches and queued events that have this collider on either side.
void PhysicsWorld::Impl::forget(const Collider::Impl& c) {
    const uint64_t n = c.self.creationNumber();
    std::erase_if(touching, [n](const Touch& t) { return t.key.first == n || t.key.second == n; });
    std::erase_if(events,
                  [&c](const Event& e) { return e.a.get() == &c.self || e.b.get() == &c.self; });
}

}  // namespace cs
