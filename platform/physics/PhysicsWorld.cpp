#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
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
constexpr int kStaticMask = kDynamicGroup | kBodyTriggerGroup;
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;

// A fast body sweeps when it would move more than this share of its inner radius in a step;
// the swept sphere is a little smaller than the body so that it ends up touching, not stuck.
constexpr float kSweepThreshold = 0.5f;
constexpr int kManifoldPool = 256;
constexpr int kAlgorithmPool = 256;
constexpr float kSweptRadius = 0.9f;

std::vector<std::pair<const Engine*, PhysicsWorld*>>& registry() {
    static std::vector<std::pair<const Engine*, PhysicsWorld*>> worlds;
    return worlds;
}

const Engine* warnedEngine = nullptr;

template <class T>
void insertByCreation(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item, [](const T* a, const T* b) {
        return a->self.creationNumber() < b->self.creationNumber();
    });
    list.insert(it, item);
}

template <class T>
void eraseItem(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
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

bool isAncestorOrSelf(const GameObject& ancestor, const GameObject& g) {
    for (const GameObject* x = &g; x; x = x->transform().parent())
        if (x == &ancestor) return true;
    return false;
}

bool doomed(const GameObject& g) {
    for (const GameObject* x = &g; x; x = x->transform().parent())
        if (x->pendingDestroy()) return true;
    return false;
}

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

// The collider behind a (possibly nested) shape of a narrowphase query.
Collider::Impl* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* x = w; x; x = x->m_parent)
        if (x->getCollisionShape() && x->getCollisionShape()->getUserPointer())
            return static_cast<Collider::Impl*>(x->getCollisionShape()->getUserPointer());
    return colliderOfObject(w->getCollisionObject());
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

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers,
                const PhysicsBody* ignore)
        : ClosestRayResultCallback(from, to), triggers(triggers), ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && o->getUserIndex() == static_cast<int>(BulletObjectKind::Trigger))
            return false;
        if (ignore) {
            if (PhysicsBody::Impl* b = bodyOfObject(o); b && &b->self == ignore) return false;
            if (Collider::Impl* c = colliderOfObject(o); c && c->body == ignore) return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        collider = colliderOfObject(r.m_collisionObject);
        if (PhysicsBody::Impl* b = bodyOfObject(r.m_collisionObject);
            b && b->rigid->getCollisionShape() == b->compound.get() && r.m_localShapeInfo) {
            // A compound names its child; a mesh inside one names a triangle instead.
            int part = r.m_localShapeInfo->m_shapePart;
            int index = r.m_localShapeInfo->m_triangleIndex;
            if (part == -1 && index >= 0 && index < static_cast<int>(b->children.size())) {
                collider = b->children[index];
            } else {
                for (Collider::Impl* c : b->children)
                    if (dynamic_cast<MeshCollider*>(&c->self)) {
                        collider = c;
                        break;
                    }
            }
        }
        return ClosestRayResultCallback::addSingleResult(r, worldNormal);
    }

    bool triggers;
    const PhysicsBody* ignore;
    Collider::Impl* collider = nullptr;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe, bool triggers)
        : probe(probe), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && o->getUserIndex() == static_cast<int>(BulletObjectKind::Trigger))
            return false;
        return ContactResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        if (Collider::Impl* c = colliderOfWrapper(other))
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }

    const btCollisionObject* probe;
    bool triggers;
    std::vector<Collider::Impl*> found;
};

void hashBytes(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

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

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers) const {
    return raycast(origin, direction, maxDistance, hitTriggers, nullptr);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers, const PhysicsBody* ignore) const {
    Vec3 d = direction.normalized();
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->flush();
    btVector3 from = toBt(origin), to = toBt(origin + d * maxDistance);
    RayCallback hit(from, to, hitTriggers, ignore);
    impl_->dynamics->rayTest(from, to, hit);
    if (!hit.hasHit() || !hit.collider) return std::nullopt;
    RaycastHit out;
    out.collider = refOf(*hit.collider);
    out.gameObject = carrierOf(hit.collider->self).self();
    out.point = fromBt(hit.m_hitPointWorld);
    out.normal = fromBt(hit.m_hitNormalWorld.normalized());
    out.distance = hit.m_closestHitFraction * maxDistance;
    return out;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                       bool hitTriggers) const {
    std::vector<Ref<Collider>> out;
    if (!(radius > 0)) return out;
    impl_->flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(pose(center, Quat::identity()));
    OverlapCallback overlap(&probe, hitTriggers);
    impl_->dynamics->contactTest(&probe, overlap);
    std::sort(overlap.found.begin(), overlap.found.end(), [](const auto* a, const auto* b) {
        return a->self.creationNumber() < b->self.creationNumber();
    });
    for (Collider::Impl* c : overlap.found)
        if (c->world == this) out.push_back(refOf(*c));
    return out;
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

void PhysicsWorld::physicsStep(Engine&, double dt) {
    impl_->beforeStep(dt);
    impl_->dynamics->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    impl_->afterStep();
}

void PhysicsWorld::transformChanged(GameObject& object) {
    Impl& w = *impl_;
    if (w.writingBack || (w.bodies.empty() && w.colliders.empty())) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& child : g->transform().children()) stack.push_back(child.get());
        if (!w.carriers.count(g)) continue;
        for (const auto& comp : std::vector(g->components())) {
            if (!comp->alive()) continue;
            if (auto* pb = dynamic_cast<PhysicsBody*>(comp.get())) {
                if (pb->impl()->world == this) w.teleport(*pb->impl());
            } else if (auto* col = dynamic_cast<Collider*>(comp.get())) {
                Collider::Impl& c = *col->impl();
                if (c.world != this) continue;
                if (!(c.builtScale == col->transform().lossyScale())) {
                    w.colliderChanged(c);
                } else if (w.ownerOf(*col) != c.body) {
                    w.attach(c);
                } else if (c.object) {
                    w.poseObject(c);
                } else if (c.body && c.placed && !isAncestorOrSelf(object, c.body->gameObject())) {
                    // Moved relative to its body: the compound needs the new offset.
                    c.body->impl()->shapeDirty = true;
                }
            }
        }
    }
}

void PhysicsWorld::dispatchContacts(Engine&) {
    Impl& w = *impl_;
    auto events = std::move(w.events);
    w.events.clear();
    auto key = [](const Impl::Event& e) {
        return std::make_tuple(e.a->gameObject().creationNumber(),
                               e.b->gameObject().creationNumber(), e.a->creationNumber(),
                               e.b->creationNumber(), static_cast<int>(e.kind));
    };
    std::stable_sort(events.begin(), events.end(),
                     [&](const auto& x, const auto& y) { return key(x) < key(y); });

    auto receivers = [](const Collider& c, bool trigger) {
        // Collisions go to the object carrying the body; trigger overlaps to the collider's own
        // object and, when the body sits elsewhere, to the body's object too.
        std::vector<GameObject*> objects;
        if (trigger) objects.push_back(&c.gameObject());
        GameObject& carrier = carrierOf(c);
        if (objects.empty() || objects.front() != &carrier) objects.push_back(&carrier);
        std::vector<std::shared_ptr<Component>> out;
        for (GameObject* g : objects)
            for (const auto& comp : g->components()) out.push_back(comp);
        return out;
    };

    for (const auto& e : events) {
        for (int side = 0; side < 2; ++side) {
            if (!w.live(e.a) || !w.live(e.b)) break;
            const Ref<Collider>& me = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            bool trigger = e.kind != Impl::EventKind::CollisionEnter;
            Collision hit;
            if (!trigger) {
                hit.gameObject = carrierOf(*other).self();
                hit.body = refOf(other->impl()->body);
                hit.collider = other;
                hit.contacts = e.contactsA;
                if (side == 1)
                    for (auto& p : hit.contacts) p.normal = -p.normal;
                hit.relativeVelocity =
                    side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            }
            for (const auto& comp : receivers(*me, trigger)) {
                if (!comp->started() || !comp->isActiveAndEnabled()) continue;
                if (!w.live(e.a) || !w.live(e.b)) break;
                switch (e.kind) {
                    case Impl::EventKind::CollisionEnter:
                        ContactDispatch::collisionEnter(*comp, hit);
                        break;
                    case Impl::EventKind::TriggerEnter:
                        ContactDispatch::triggerEnter(*comp, *other);
                        break;
                    case Impl::EventKind::TriggerExit:
                        ContactDispatch::triggerExit(*comp, *other);
                        break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- world internals

PhysicsWorld::Impl::Impl(PhysicsWorld& owner, Engine& engine) : owner(owner), engine(engine) {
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

void PhysicsWorld::Impl::countCarrier(const GameObject& g, int delta) {
    int& n = carriers[&g];
    n += delta;
    if (n <= 0) carriers.erase(&g);
}

void PhysicsWorld::Impl::addBody(PhysicsBody::Impl& b) {
    if (b.world) return;
    b.world = &owner;
    countCarrier(b.self.gameObject(), 1);
    insertByCreation(bodies, &b);
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(static_cast<int>(BulletObjectKind::Body));
    b.inBullet = false;
    b.shapeDirty = true;
    setup(b);
    teleport(b);
    reattachBelow(b.self.gameObject());
}

void PhysicsWorld::Impl::removeBody(PhysicsBody::Impl& b) {
    if (b.world != &owner) return;
    takeOut(b);
    // Its colliders stay attached to it, out of the world, until it comes back.
    for (auto* c : std::vector(b.solids)) {
        forget(*c);
        unplace(*c);
    }
    for (auto* c : std::vector(b.triggers)) {
        forget(*c);
        unplace(*c);
    }
    eraseItem(bodies, &b);
    b.children.clear();
    b.rigid.reset();
    b.compound.reset();
    b.targetPosition.reset();
    b.targetRotation.reset();
    b.angularAcceleration = {};
    b.world = nullptr;
    countCarrier(b.self.gameObject(), -1);
}

void PhysicsWorld::Impl::bodyDestroyed(PhysicsBody& body) {
    for (auto* c : std::vector(colliders))
        if (c->body == &body) attach(*c);
}

void PhysicsWorld::Impl::addCollider(Collider::Impl& c) {
    if (c.world) return;
    c.world = &owner;
    countCarrier(c.self.gameObject(), 1);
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
    attach(c);
}

void PhysicsWorld::Impl::removeCollider(Collider::Impl& c) {
    if (c.world != &owner) return;
    forget(c);
    unplace(c);
    if (c.slot >= 0) {
        slots[c.slot] = nullptr;
        freeSlots.push_back(c.slot);
    }
    c.slot = -1;
    eraseItem(colliders, &c);
    c.body = nullptr;
    c.world = nullptr;
    countCarrier(c.self.gameObject(), -1);
}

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

void PhysicsWorld::Impl::attach(Collider::Impl& c) {
    PhysicsBody* target = ownerOf(c.self);
    if (target == c.body && c.placed) return;
    unplace(c);
    c.body = target;
    place(c);
}

void PhysicsWorld::Impl::place(Collider::Impl& c) {
    if (c.placed || !c.shape) return;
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
            if (dynamic_cast<MeshCollider*>(&c.self) && !c.body->isKinematic)
                log::error(Subsystem::Physics,
                           "physics: MeshCollider on '" + c.self.gameObject().name() +
                               "' is on a moving body; meshes are for static or kinematic use");
            insertByCreation(b.solids, &c);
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

void PhysicsWorld::Impl::takeOut(PhysicsBody::Impl& b) {
    if (b.inBullet) dynamics->removeRigidBody(b.rigid.get());
    b.inBullet = false;
    b.shapeDirty = true;
}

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
    if (remakeShapes)
        for (auto* b : bodies)
            if (&b->self.gameObject() == &root) b->shapeDirty = true;
}

void PhysicsWorld::Impl::flush() {
    for (auto* b : bodies)
        if (b->shapeDirty || !b->inBullet) rebuild(*b);
}

void PhysicsWorld::Impl::rebuild(PhysicsBody::Impl& b) {
    takeOut(b);
    b.children.clear();
    for (auto* c : b.solids)
        if (c->shape) b.children.push_back(c);
    auto compound = std::make_unique<btCompoundShape>();
    Vec3 bp;
    Quat bq;
    b.objectPose(bp, bq);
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
    btCollisionShape* shape = compound.get();
    // A lone centred shape goes in bare: Bullet sweeps only simple shapes, and so can the ball.
    if (b.children.size() == 1 && first.getOrigin().length2() < 1e-10f &&
        std::fabs(first.getRotation().getW()) > 1 - 1e-6f)
        shape = b.children.front()->shape.get();
    b.rigid->setCollisionShape(shape);
    b.compound = std::move(compound);
    setup(b);
    teleport(b);  // the centre of mass may have moved
    int group = kDynamicGroup, mask = kAll;
    if (b.children.empty())
        group = mask = 0;
    else if (b.self.isKinematic)
        group = kKinematicGroup, mask = kKinematicMask;
    dynamics->addRigidBody(b.rigid.get(), group, mask);
    b.inBullet = true;
    b.shapeDirty = false;
}

void PhysicsWorld::Impl::setup(PhysicsBody::Impl& b) {
    btRigidBody& r = *b.rigid;
    const PhysicsBody& p = b.self;
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (p.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);

    btScalar mass = p.isKinematic ? 0 : std::max(p.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!p.isKinematic) {
        bool bare = r.getCollisionShape() != b.compound.get();
        if (b.children.empty()) {
            inertia = btVector3(1, 1, 1) * (mass * 0.1f);  // a half-unit ball
        } else if (bare) {
            inertia = shapeInertia(*r.getCollisionShape(), mass);
        } else {
            // Children share the mass by volume; move each inertia to the centre of mass.
            float total = 0;
            for (auto* c : b.children) total += c->volume();
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
                auto* c = b.children[i];
                btScalar m = total > 0 ? mass * c->volume() / total : mass / b.children.size();
                btVector3 li = shapeInertia(*c->shape, m);
                const btTransform& t = b.compound->getChildTransform(i);
                const btMatrix3x3& R = t.getBasis();
                const btVector3& d = t.getOrigin();
                for (int axis = 0; axis < 3; ++axis) {
                    btScalar rotated = 0;
                    for (int k = 0; k < 3; ++k) rotated += R[axis][k] * R[axis][k] * li[k];
                    btScalar off = d.length2() - d[axis] * d[axis];
                    inertia[axis] += rotated + m * off;
                }
            }
        }
        inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    }
    r.setMassProps(mass, inertia);
    r.updateInertiaTensor();

    unsigned c = p.constraints;
    r.setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                c & FreezePositionZ ? 0 : 1));
    r.setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                 c & FreezeRotationZ ? 0 : 1));
    r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
    r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
    r.setDamping(0, 0);  // drag is applied per step in beforeStep, without Bullet's clamp

    if (p.useGravity && !p.isKinematic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(toBt(gravity));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    if (p.isKinematic) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
    }

    float inner = 0;
    for (auto* ch : b.children) {
        float ri = ch->innerRadius();
        if (ri > 0) inner = inner > 0 ? std::min(inner, ri) : ri;
    }
    if (p.continuousCollision && !p.isKinematic && inner > 0) {
        r.setCcdMotionThreshold(inner * kSweepThreshold);
        r.setCcdSweptSphereRadius(inner * kSweptRadius);
    } else {
        r.setCcdMotionThreshold(0);
        r.setCcdSweptSphereRadius(0);
    }
    r.forceActivationState(DISABLE_DEACTIVATION);
    b.applied = b.wanted();
}

void PhysicsWorld::Impl::teleport(PhysicsBody::Impl& b) {
    if (!b.rigid) return;
    Vec3 p;
    Quat q;
    b.objectPose(p, q);
    btTransform t = pose(p, q);
    b.rigid->setWorldTransform(t);
    b.rigid->setInterpolationWorldTransform(t);
    if (b.self.isKinematic) {
        b.rigid->setLinearVelocity(btVector3(0, 0, 0));
        b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.inBullet) dynamics->updateSingleAabb(b.rigid.get());
}

void PhysicsWorld::Impl::poseObject(Collider::Impl& c) {
    if (!c.object) return;
    Vec3 p;
    Quat q;
    c.worldPose(p, q);
    c.object->setWorldTransform(pose(p, q));
    if (c.object->getBroadphaseHandle()) dynamics->updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::forget(const Collider::Impl& c) {
    const uint64_t n = c.self.creationNumber();
    std::erase_if(touching, [n](const Touch& t) { return t.key.first == n || t.key.second == n; });
    std::erase_if(events,
                  [&c](const Event& e) { return e.a.get() == &c.self || e.b.get() == &c.self; });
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

Collider::Impl* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int tag) const {
    if (tag >= 0 && tag < static_cast<int>(slots.size()) && slots[tag]) {
        Collider::Impl* c = slots[tag];
        if (c->object.get() == object) return c;
        if (c->body && c->body->impl()->rigid.get() == object) return c;
    }
    return colliderOfObject(object);
}

bool PhysicsWorld::Impl::reportable(const Collider::Impl& a, const Collider::Impl& b) const {
    if (a.world != &owner || b.world != &owner || !a.placed || !b.placed) return false;
    if (a.body && a.body == b.body) return false;
    if (a.self.isTrigger || b.self.isTrigger) return a.body || b.body;
    auto moving = [](const Collider::Impl& c) { return c.body && !c.body->isKinematic; };
    return moving(a) || moving(b);
}

bool PhysicsWorld::Impl::live(const Ref<Collider>& c) const {
    if (!c || c->impl()->world != &owner || !c->isActiveAndEnabled() || doomed(c->gameObject()))
        return false;
    PhysicsBody* b = c->impl()->body;
    return !b || (b->alive() && b->impl()->world == &owner);
}

bool PhysicsWorld::Impl::isTouching(const PairKey& key) const {
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const Touch& t, const PairKey& k) { return t.key < k; });
    return it != touching.end() && it->key == key;
}

void PhysicsWorld::Impl::collectContacts() {
    found.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider::Impl* a = colliderAt(m->getBody0(), pt.m_partId0);
            Collider::Impl* b = colliderAt(m->getBody1(), pt.m_partId1);
            if (!a || !b || a == b || !reportable(*a, *b)) continue;
            // The normal points from body 1 to body 0; keep it facing the first-made side.
            btVector3 normal = pt.m_normalWorldOnB;
            if (a->self.creationNumber() > b->self.creationNumber()) {
                std::swap(a, b);
                normal = -normal;
            }
            Found f{{a->self.creationNumber(), b->self.creationNumber()}, a, b, {}, false};
            if (!a->self.isTrigger && !b->self.isTrigger && !isTouching(f.key)) {
                f.point.point =
                    fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                f.point.normal = fromBt(normal);
                f.point.separation = pt.getDistance();
                f.keepPoint = true;
            }
            found.push_back(f);
        }
    }
    // By pair, each pair's points in the order Bullet gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& x, const Found& y) { return x.key < y.key; });

    auto velocityOf = [](const Ref<Collider>& c) {
        PhysicsBody* b = c->impl()->body;
        return b ? b->impl()->preStepVelocity : Vec3{};
    };
    touchingNext.clear();
    for (size_t i = 0; i < found.size();) {
        size_t end = i;
        while (end < found.size() && found[end].key == found[i].key) ++end;
        const Found& first = found[i];
        Touch t{first.key, refOf(*first.a), refOf(*first.b),
                first.a->self.isTrigger || first.b->self.isTrigger};
        if (!isTouching(t.key)) {
            Event e{t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                    t.a,
                    t.b,
                    {},
                    {},
                    {}};
            if (!t.trigger) {
                for (size_t k = i; k < end; ++k)
                    if (found[k].keepPoint) e.contactsA.push_back(found[k].point);
                e.velocityA = velocityOf(t.a);
                e.velocityB = velocityOf(t.b);
            }
            events.push_back(std::move(e));
        }
        touchingNext.push_back(std::move(t));
        i = end;
    }
    for (const Touch& t : touching) {
        if (!t.trigger) continue;
        auto it = std::lower_bound(touchingNext.begin(), touchingNext.end(), t.key,
                                   [](const Touch& x, const PairKey& k) { return x.key < k; });
        if (it == touchingNext.end() || it->key != t.key)
            events.push_back(Event{EventKind::TriggerExit, t.a, t.b, {}, {}, {}});
    }
    std::swap(touching, touchingNext);
}

}  // namespace cs
