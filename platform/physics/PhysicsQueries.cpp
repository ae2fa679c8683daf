/*
 * Answers each query by running Bullet's own test with a callback that filters objects and
 * translates hits into colliders. Pending body rebuilds are flushed first, so a query sees
 * colliders added or removed since the last step. The callbacks hold raw collider pointers only
 * while the test runs; callers receive refs.
 */
#include "platform/physics/PhysicsWorld.h"

// Queries: ray casts and sphere overlaps against what is in the world.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace cs {
namespace {

// Keeps the nearest hit, as its base does, and also remembers which collider was struck.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers,
                const PhysicsBody* ignore)
        : ClosestRayResultCallback(from, to), triggers(triggers), ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && o->getUserIndex() == static_cast<int>(BulletObjectKind::Trigger))
            return false;
        if (ignore) {
            // The ignored body is matched twice: here as the rigid body itself, and below through
            // its triggers, which are separate Bullet objects.
            if (PhysicsBody::Impl* b = bodyOfObject(o); b && &b->self == ignore) return false;
            if (Collider::Impl* c = colliderOfObject(o); c && c->body == ignore) return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        // For a body this gives only its first solid, which the compound lookup below refines.
        collider = colliderOfObject(r.m_collisionObject);
        if (PhysicsBody::Impl* b = bodyOfObject(r.m_collisionObject);
            b && b->rigid->getCollisionShape() == b->compound.get() && r.m_localShapeInfo) {
            // A compound names its child; a mesh inside one names a triangle instead.
            int part = r.m_localShapeInfo->m_shapePart;
            int index = r.m_localShapeInfo->m_triangleIndex;
            // With part -1 the index is a child's position in the compound, and children has the
            // same order: index 2 means children[2].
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
        // Bullet passes on only hits nearer than the closest so far, so overwriting collider each
        // time leaves it matching the point and normal stored by the base.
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
        // Bullet may hand over the probe on either side.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        // One collider can produce several contact points but is listed once.
        if (Collider::Impl* c = colliderOfWrapper(other))
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }

    const btCollisionObject* probe;
    bool triggers;
    std::vector<Collider::Impl*> found;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers) const {
    return raycast(origin, direction, maxDistance, hitTriggers, nullptr);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool hitTriggers, const PhysicsBody* ignore) const {
    Vec3 d = direction.normalized();
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->flush();
    btVector3 from = toBt(origin), to = toBt(origin + d * maxDistance);
    RayCallback hit(from, to, hitTriggers, ignore);
    impl_->dynamics->rayTest(from, to, hit);
    if (!hit.hasHit() || !hit.collider) return std::nullopt;
    RaycastHit out;
    out.collider = refOf(*hit.collider);
    // For a collider on a child object this is the object carrying the body, so it can differ from
    // the collider's own.
    out.gameObject = carrierOf(hit.collider->self).self();
    out.point = fromBt(hit.m_hitPointWorld);
    out.normal = fromBt(hit.m_hitNormalWorld.normalized());
    // The fraction runs along a ray of length maxDistance, because d has unit length: 0.25 of 40
    // gives 10.
    out.distance = hit.m_closestHitFraction * maxDistance;
    return out;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                       bool hitTriggers) const {
    std::vector<Ref<Collider>> out;
    if (!(radius > 0)) return out;
    impl_->flush();
    // The sphere and probe live on the stack and are never added to the world, so the test leaves
    // nothing to remove.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(pose(center, Quat::identity()));
    OverlapCallback overlap(&probe, hitTriggers);
    impl_->dynamics->contactTest(&probe, overlap);
    // Sorted by creation so that the result does not depend on the order in which Bullet visits
    // objects.
    std::sort(overlap.found.begin(), overlap.found.end(), [](const auto* a, const auto* b) {
        return a->self.creationNumber() < b->self.creationNumber();
    });
    for (Collider::Impl* c : overlap.found)
        if (c->world == this) out.push_back(refOf(*c));
    return out;
}

}  // namespace cs
