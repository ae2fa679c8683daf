#include "platform/physics/PhysicsWorld.h"

// The world's set-up (Bullet's world, its dispatcher and the material callbacks), the lookups
// from Bullet objects to components, and the step. Bodies and colliders joining and leaving are
// in PhysicsBodies.cpp, contact events in PhysicsContacts.cpp, ray casts and overlaps in
// PhysicsQueries.cpp.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace cs {
namespace {

constexpr int kManifoldPool = 256;
constexpr int kAlgorithmPool = 256;

std::vector<std::pair<const Engine*, PhysicsWorld*>>& registry() {
    static std::vector<std::pair<const Engine*, PhysicsWorld*>> worlds;
    return worlds;
}

const Engine* warnedEngine = nullptr;

float combine(float a, float b, CombineRule rule) {
    switch (rule) {
        case CombineRule::Average:
            return (a + b) * 0.5f;
        case CombineRule::Minimum:
            return std::min(a, b);
        case CombineRule::Multiply:
            return a * b;
        case CombineRule::Maximum:
            return std::max(a, b);
    }
    return a;
}

CombineRule stronger(CombineRule a, CombineRule b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

const PhysicsMaterial& surfaceOf(const Collider::Impl* c) {
    static const PhysicsMaterial none;
    return c ? c->surface() : none;
}

float mixedFriction(const Collider::Impl* a, const Collider::Impl* b) {
    const PhysicsMaterial& ma = surfaceOf(a);
    const PhysicsMaterial& mb = surfaceOf(b);
    return combine(ma.dynamicFriction, mb.dynamicFriction,
                   stronger(ma.frictionCombine, mb.frictionCombine));
}

float mixedBounce(const Collider::Impl* a, const Collider::Impl* b) {
    const PhysicsMaterial& ma = surfaceOf(a);
    const PhysicsMaterial& mb = surfaceOf(b);
    return combine(ma.bounciness, mb.bounciness, stronger(ma.bounceCombine, mb.bounceCombine));
}

// Every new or refreshed contact point: mix the two surfaces and tag the point with the two
// colliders, which a compound body does not otherwise tell apart.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    Collider::Impl* a = colliderOfWrapper(w0);
    Collider::Impl* b = colliderOfWrapper(w1);
    cp.m_partId0 = a ? a->slot : -1;
    cp.m_partId1 = b ? b->slot : -1;
    cp.m_combinedFriction = mixedFriction(a, b);
    cp.m_combinedRestitution = mixedBounce(a, b);
    return true;
}

btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return mixedFriction(colliderOfObject(a), colliderOfObject(b));
}

btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return mixedBounce(colliderOfObject(a), colliderOfObject(b));
}

// Finds the first solid surface a fast body's swept sphere would meet while closing in.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btCollisionObject* me, const btVector3& from, const btVector3& to,
                  btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me(me), allowed(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == me || !other->hasContactResponse()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
        if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 n = worldNormal ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
        // Surfaces it slides along or leaves are no obstacle.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowed) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }

    const btCollisionObject* me;
    btScalar allowed;
};

// Bullet's world with its continuous collision replaced: speculative contacts stop a fast
// ball short of a wall and drop its bounce, so instead a sweeping body's motion is clamped
// at the first hit and the contact (with its bounce) is solved on the next step.
class SweptWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar) override {}

    void integrateTransforms(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            btTransform predicted;
            body->predictIntegratedTransform(dt, predicted);
            const btTransform& now = body->getWorldTransform();
            btScalar motion2 = (predicted.getOrigin() - now.getOrigin()).length2();
            btScalar threshold2 = body->getCcdSquareMotionThreshold();
            if (threshold2 > 0 && threshold2 < motion2 && body->getBroadphaseHandle()) {
                SweepCallback sweep(body, now.getOrigin(), predicted.getOrigin(),
                                    getDispatchInfo().m_allowedCcdPenetration);
                sweep.m_collisionFilterGroup = body->getBroadphaseHandle()->m_collisionFilterGroup;
                sweep.m_collisionFilterMask = body->getBroadphaseHandle()->m_collisionFilterMask;
                btSphereShape probe(body->getCcdSweptSphereRadius());
                btTransform to = predicted;
                to.setBasis(now.getBasis());
                convexSweepTest(&probe, now, to, sweep);
                if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
                    body->setHitFraction(sweep.m_closestHitFraction);
                    body->predictIntegratedTransform(dt * sweep.m_closestHitFraction, predicted);
                }
            }
            body->proceedToTransform(predicted);
        }
    }
};

// The body a Bullet object moves with: its own rigid body, or the body carrying a trigger.
const PhysicsBody* movingBodyOf(const btCollisionObject* o) {
    if (!o || !o->getUserPointer()) return nullptr;
    switch (static_cast<BulletObjectKind>(o->getUserIndex())) {
        case BulletObjectKind::Body:
            return &static_cast<PhysicsBody::Impl*>(o->getUserPointer())->self;
        case BulletObjectKind::Trigger:
            return static_cast<Collider::Impl*>(o->getUserPointer())->body;
        case BulletObjectKind::StaticCollider:
            return nullptr;
    }
    return nullptr;
}

// Stands in for the narrowphase of a body's pair with itself (its own trigger against one of
// its own shapes, or two of its triggers): such pairs are never reported, and a detector whose
// centre sits inside its car's box would otherwise send Bullet into its deep-penetration solver
// every step. Its manifold is made on the first test and kept until the pair goes, as Bullet's
// convex algorithms do, so the solver sees its manifolds in the same order and a run stays bit
// for bit what it was.
class SameBodyAlgorithm final : public btCollisionAlgorithm {
public:
    explicit SameBodyAlgorithm(const btCollisionAlgorithmConstructionInfo& ci)
        : btCollisionAlgorithm(ci) {}
    ~SameBodyAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!manifold_)
            manifold_ =
                m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        out->setPersistentManifold(manifold_);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

// Bullet's dispatcher with a body's pairs with itself skipped.
class PairDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a,
                                        const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared,
                                        ebtDispatcherQueryType type) override {
        // Only between two convex shapes: a compound body goes through Bullet's compound
        // algorithm, which asks again for each child it finds near, so a child's pair comes and
        // goes just as it would.
        if (type == BT_CONTACT_POINT_ALGORITHMS && a->getCollisionShape()->isConvex() &&
            b->getCollisionShape()->isConvex()) {
            const PhysicsBody* body = movingBodyOf(a->getCollisionObject());
            if (body && body == movingBodyOf(b->getCollisionObject())) {
                btCollisionAlgorithmConstructionInfo ci(this, 0);
                ci.m_manifold = shared;
                return new (allocateCollisionAlgorithm(sizeof(SameBodyAlgorithm)))
                    SameBodyAlgorithm(ci);
            }
        }
        return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
    }
};

void hashBytes(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

// ---------------------------------------------------------------- lookups

Collider::Impl* colliderOfObject(const btCollisionObject* object) {
    if (!object || !object->getUserPointer()) return nullptr;
    switch (static_cast<BulletObjectKind>(object->getUserIndex())) {
        case BulletObjectKind::Body:
            return static_cast<PhysicsBody::Impl*>(object->getUserPointer())->primary();
        case BulletObjectKind::StaticCollider:
        case BulletObjectKind::Trigger:
            return static_cast<Collider::Impl*>(object->getUserPointer());
    }
    return nullptr;
}

PhysicsBody::Impl* bodyOfObject(const btCollisionObject* object) {
    if (!object || !object->getUserPointer() ||
        object->getUserIndex() != static_cast<int>(BulletObjectKind::Body))
        return nullptr;
    return static_cast<PhysicsBody::Impl*>(object->getUserPointer());
}

// The collider behind a (possibly nested) shape of a narrowphase query.
Collider::Impl* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* x = w; x; x = x->m_parent)
        if (x->getCollisionShape() && x->getCollisionShape()->getUserPointer())
            return static_cast<Collider::Impl*>(x->getCollisionShape()->getUserPointer());
    return colliderOfObject(w->getCollisionObject());
}

Ref<Collider> refOf(const Collider::Impl& c) {
    return Ref<Collider>(std::static_pointer_cast<Collider>(c.self.shared_from_this()));
}

Ref<PhysicsBody> refOf(PhysicsBody* b) {
    if (!b) return {};
    return Ref<PhysicsBody>(std::static_pointer_cast<PhysicsBody>(b->shared_from_this()));
}

// The object that answers for a collider: the one carrying its body, or its own.
GameObject& carrierOf(const Collider& c) {
    const auto* impl = c.impl();
    return impl && impl->body ? impl->body->gameObject() : c.gameObject();
}

void reportMissingWorld(const Component& c) {
    if (warnedEngine == &c.engine()) return;
    warnedEngine = &c.engine();
    log::error(Subsystem::Physics,
               std::string("physics: ") + c.typeName() + " on '" + c.gameObject().name() +
                   "' was enabled with no PhysicsWorld; create one before booting the scene");
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(*this, engine)) {
    engine.addSystem(this);
    registry().emplace_back(&engine, this);
    warnedEngine = nullptr;
}

PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(this);
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const auto& e) { return e.second == this; }),
            r.end());
}

PhysicsWorld* PhysicsWorld::of(Engine& engine) {
    for (const auto& [e, w] : registry())
        if (e == &engine) return w;
    return nullptr;
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->dynamics->setGravity(toBt(g));
    for (auto* b : impl_->bodies) impl_->setup(*b);
}

uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = 14695981039346656037ull;
    for (const auto* b : impl_->bodies) {
        if (!b->rigid) continue;
        const btTransform& t = b->rigid->getWorldTransform();
        btScalar v[18];
        for (int i = 0; i < 3; ++i) {
            v[i] = t.getOrigin()[i];
            v[3 + i] = b->rigid->getLinearVelocity()[i];
            v[6 + i] = b->rigid->getAngularVelocity()[i];
            for (int j = 0; j < 3; ++j) v[9 + i * 3 + j] = t.getBasis()[i][j];
        }
        hashBytes(h, v, sizeof(v));
    }
    return h;
}

void PhysicsWorld::sceneBuilding(Engine&, int) {
    // A scene that starts on an empty world starts on a fresh one: Bullet's pair cache and
    // proxy numbers otherwise carry the last scene's history into the order contacts are
    // solved in, and a match would play differently after a restart than from a cold start
    // (a replay starts cold).
    Impl& m = *impl_;
    if (!m.bodies.empty() || !m.colliders.empty()) return;
    m.events.clear();
    m.touching.clear();
    m.touchingNext.clear();
    m.found.clear();
    m.slots.clear();
    m.freeSlots.clear();
    m.carriers.clear();
    m.makeBullet();
}

void PhysicsWorld::physicsStep(Engine&, double dt) {
    impl_->beforeStep(dt);
    impl_->dynamics->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    impl_->afterStep();
}

// ---------------------------------------------------------------- world internals

PhysicsWorld::Impl::Impl(PhysicsWorld& owner, Engine& engine) : owner(owner), engine(engine) {
    makeBullet();
}

void PhysicsWorld::Impl::makeBullet() {
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    // Pools sized for a table-top match instead of Bullet's 4096 of each (4.6 MB); past them
    // Bullet allocates from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<PairDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<SweptWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            config.get());
    dynamics->setGravity(toBt(gravity));
    // Only awake objects get their bounds refreshed each step: static colliders sleep and are
    // moved through poseObject alone, which refreshes theirs.
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    dynamics->getDispatchInfo().m_useContinuous = true;
    gContactAddedCallback = &contactAdded;
    gCalculateCombinedFrictionCallback = &combinedFriction;
    gCalculateCombinedRestitutionCallback = &combinedRestitution;
}

PhysicsWorld::Impl::~Impl() {
    events.clear();
    touching.clear();
    for (auto* c : std::vector(colliders)) {
        unplace(*c);
        c->world = nullptr;
        c->body = nullptr;
        c->slot = -1;
    }
    for (auto* b : std::vector(bodies)) {
        takeOut(*b);
        b->rigid.reset();
        b->compound.reset();
        b->solids.clear();
        b->triggers.clear();
        b->children.clear();
        b->world = nullptr;
    }
    colliders.clear();
    bodies.clear();
}

void PhysicsWorld::Impl::beforeStep(double dt) {
    for (auto* b : bodies)
        if (!(b->applied == b->wanted())) bodyChanged(*b);
    flush();
    const auto step = static_cast<btScalar>(dt);
    for (auto* b : bodies) {
        btRigidBody& r = *b->rigid;
        const PhysicsBody& p = b->self;
        if (b->targetPosition || b->targetRotation) {
            const Transform& t = p.transform();
            Quat q = b->targetRotation ? *b->targetRotation : t.rotation();
            Vec3 at = b->targetPosition ? *b->targetPosition : t.position();
            btTransform target = pose(at + q * p.centerOfMassOffset, q);
            r.setWorldTransform(target);
            // A kinematic body keeps its last pose so that Bullet derives the velocity of
            // the move and pushes what is in the way.
            if (!p.isKinematic) r.setInterpolationWorldTransform(target);
            b->targetPosition.reset();
            b->targetRotation.reset();
            b->movedThisStep = true;
        }
        if (!p.isKinematic) {
            btVector3 v = r.getLinearVelocity();
            btVector3 w = r.getAngularVelocity();
            if (p.drag > 0) v *= 1 / (1 + p.drag * step);
            if (p.angularDrag > 0) w *= 1 / (1 + p.angularDrag * step);
            w += toBt(b->angularAcceleration) * step * r.getAngularFactor();
            if (p.maxSpeed > 0 && v.length2() > p.maxSpeed * p.maxSpeed)
                v *= p.maxSpeed / v.length();
            r.setLinearVelocity(v);
            r.setAngularVelocity(w);
        }
        b->angularAcceleration = {};
        b->preStepVelocity = fromBt(r.getLinearVelocity());
    }
}

void PhysicsWorld::Impl::afterStep() {
    writingBack = true;
    for (auto* b : bodies) {
        btRigidBody& r = *b->rigid;
        PhysicsBody& p = b->self;
        if (!p.isKinematic) {
            btVector3 v = r.getLinearVelocity();
            if (p.maxSpeed > 0 && v.length2() > p.maxSpeed * p.maxSpeed)
                r.setLinearVelocity(v * (p.maxSpeed / v.length()));
        }
        if (!p.isKinematic || b->movedThisStep) {
            const btTransform& t = r.getWorldTransform();
            Quat q = fromBt(t.getRotation());
            p.transform().setPositionAndRotation(fromBt(t.getOrigin()) - q * p.centerOfMassOffset,
                                                 q);
        }
        b->movedThisStep = false;
        for (auto* c : b->triggers) poseObject(*c);
    }
    writingBack = false;
    collectContacts();
}

}  // namespace cs
