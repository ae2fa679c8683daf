#pragma once

// Bookkeeping shared by the physics sources; not part of the public face. Bullet types are
// only forward-declared here: the sources that touch them include Bullet themselves.

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btTriangleMesh;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btCollisionObjectWrapper;

namespace cs {

// What a Bullet collision object stands for, kept in its user index.
enum class BulletObjectKind { Body = 1, StaticCollider = 2, Trigger = 3 };

struct Collider::Impl {
    explicit Impl(Collider& c);
    ~Impl();

    Collider& self;
    PhysicsWorld* world = nullptr;  // set while enabled in a world
    PhysicsBody* body = nullptr;    // body whose shape it is part of; none: static
    bool placed = false;            // in the Bullet world (directly or through its body)
    int slot = -1;                  // tag stored on contact points
    Vec3 builtScale = Vec3::one();  // lossy scale the shape was made for
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers

    // Makes the Bullet shape for the collider's current parameters and scale (none for an
    // empty mesh).
    void buildShape();  // needs the collider out of the Bullet world
    // World pose of the shape: the object's pose moved by the scaled center.
    void worldPose(Vec3& position, Quat& rotation) const;
    float innerRadius() const;  // largest sphere that fits, for swept collision
    float volume() const;
    const PhysicsMaterial& surface() const;
};

struct PhysicsBody::Impl {
    explicit Impl(PhysicsBody& b);
    ~Impl();

    PhysicsBody& self;
    PhysicsWorld* world = nullptr;  // set while enabled in a world
    bool inBullet = false;
    bool shapeDirty = true;   // colliders changed: rebuild before the next step or query
    bool destroying = false;  // colliders no longer attach to it
    bool movedThisStep = false;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider::Impl*> solids;    // in creation order; compound child i is solids[i]
    std::vector<Collider::Impl*> triggers;  // in creation order, each its own object
    std::vector<Collider::Impl*> children;  // solids with a shape, in compound order
    std::optional<Vec3> targetPosition;     // movePosition
    std::optional<Quat> targetRotation;     // moveRotation
    Vec3 angularAcceleration;               // torque in acceleration mode, applied at the step
    Vec3 preStepVelocity;
    // Settings Bullet was last given, to pick up fields written without a setter.
    struct Applied {
        float mass = 0;
        bool kinematic = false, gravity = false, sweep = false;
        unsigned constraints = 0;
        Vec3 centerOfMass;
        bool operator==(const Applied&) const = default;
    } applied;
    Applied wanted() const;

    // The collider that stands for the body where Bullet gives no finer answer.
    Collider::Impl* primary() const { return solids.empty() ? nullptr : solids.front(); }
    // Bullet pose of the body: the object's pose moved by the centre-of-mass offset.
    void objectPose(Vec3& position, Quat& rotation) const;
};

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& owner, Engine& engine);
    ~Impl();
    // (Re)creates the Bullet world; only while nothing is in it.
    void makeBullet();

    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Touch {
        PairKey key;         // creation numbers of a and b
        Ref<Collider> a, b;  // a made first
        bool trigger = false;
    };
    // One contact point of a step, before the points are grouped by pair.
    struct Found {
        PairKey key;
        Collider::Impl *a, *b;
        ContactPoint point;
        bool keepPoint;  // a new collision's point, reported with its enter event
    };
    enum class EventKind { CollisionEnter, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;                   // a made first
        std::vector<ContactPoint> contactsA;  // as seen from a; b sees them mirrored
        Vec3 velocityA, velocityB;            // before the step
    };

    PhysicsWorld& owner;
    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<PhysicsBody::Impl*> bodies;  // enabled, creation order
    std::vector<Collider::Impl*> colliders;  // enabled, creation order
    std::vector<Collider::Impl*> slots;      // by contact tag
    std::vector<int> freeSlots;
    // Objects with a body or collider in this world, and how many: a moved object without
    // one needs no look at its components.
    std::unordered_map<const GameObject*, int> carriers;
    std::vector<Touch> touching;  // pairs in contact after the last step, by key
    // Kept from step to step so that collecting contacts allocates nothing once warm.
    std::vector<Touch> touchingNext;
    std::vector<Found> found;
    bool isTouching(const PairKey& key) const;
    std::vector<Event> events;
    bool writingBack = false;

    // Components joining and leaving.
    void countCarrier(const GameObject& g, int delta);
    void addBody(PhysicsBody::Impl& b);
    void removeBody(PhysicsBody::Impl& b);
    void bodyDestroyed(PhysicsBody& b);
    void addCollider(Collider::Impl& c);
    void removeCollider(Collider::Impl& c);
    void colliderChanged(Collider::Impl& c);  // shape, trigger flag or scale
    // Body settings changed (mass, kinematic, constraints, gravity, sweeping).
    void bodyChanged(PhysicsBody::Impl& b);

    // Attachment of colliders to bodies.
    PhysicsBody* ownerOf(const Collider& c) const;
    void attach(Collider::Impl& c);
    void place(Collider::Impl& c);
    void unplace(Collider::Impl& c);
    void takeOut(PhysicsBody::Impl& b);
    // Re-resolves every enabled collider under `root` (bodies or colliders came or went),
    // remaking their shapes when asked.
    void reattachBelow(GameObject& root, bool remakeShapes = false);

    void flush();  // rebuilds changed bodies, in creation order
    void rebuild(PhysicsBody::Impl& b);
    void setup(PhysicsBody::Impl& b);
    void teleport(PhysicsBody::Impl& b);
    void poseObject(Collider::Impl& c);    // moves a collider's own object to its transform
    void forget(const Collider::Impl& c);  // drops its pairs and pending events, silently

    void beforeStep(double dt);
    void afterStep();
    void collectContacts();
    Collider::Impl* colliderAt(const btCollisionObject* object, int tag) const;
    bool reportable(const Collider::Impl& a, const Collider::Impl& b) const;
    bool live(const Ref<Collider>& c) const;
};

// Logs, once for each engine, that a physics component was enabled with no world to join.
void reportMissingWorld(const Component& c);

// The collider a Bullet object stands for when nothing finer is known.
Collider::Impl* colliderOfObject(const btCollisionObject* object);
PhysicsBody::Impl* bodyOfObject(const btCollisionObject* object);
// The collider behind a (possibly nested) shape of a narrowphase query.
Collider::Impl* colliderOfWrapper(const btCollisionObjectWrapper* w);
Ref<Collider> refOf(const Collider::Impl& c);
Ref<PhysicsBody> refOf(PhysicsBody* b);  // none for none
// The object that answers for a collider: the one carrying its body, or its own.
GameObject& carrierOf(const Collider& c);

}  // namespace cs
