/*
 * Answers queries by running them through Bullet and translating the objects found back into
 * colliders, bodies and game objects. A ray walks the broadphase through `ExactRay`, which solves
 * boxes and spheres directly and hands the rest to Bullet; both routes report to one
 * `RayCallback`, which filters candidates and keeps the nearest hit. A sphere overlap tests a
 * temporary probe object and gathers colliders in `OverlapCallback`. Both queries call `flush`
 * first, so that bodies whose colliders changed are rebuilt before anything is tested.
 */
#include "platform/physics/PhysicsWorld.h"

// Queries: ray casts and sphere overlaps against what is in the world.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace cs {
namespace {

// Adds two things to Bullet's closest-hit callback: filtering by trigger and by body, and a record
// of which collider was hit, since Bullet itself only knows the collision object.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers,
                const PhysicsBody* ignore)
        : ClosestRayResultCallback(from, to), triggers(triggers), ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && o->getUserIndex() == static_cast<int>(BulletObjectKind::Trigger))
            return false;
        // Two tests, because the body's triggers are separate Bullet objects: the first catches
        // the rigid body itself, the second a collider that belongs to it.
        if (ignore) {
            if (PhysicsBody::Impl* b = bodyOfObject(o); b && &b->self == ignore) return false;
            if (Collider::Impl* c = colliderOfObject(o); c && c->body == ignore) return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }

    // Called only for hits nearer than the closest so far, which `ExactRay` and Bullet's own tests
    // check beforehand. So `collider` can be overwritten without comparing, and it ends up
    // matching the nearest hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool worldNormal) override {
        collider = colliderOfObject(r.m_collisionObject);
        if (PhysicsBody::Impl* b = bodyOfObject(r.m_collisionObject);
            b && b->rigid->getCollisionShape() == b->compound.get() && r.m_localShapeInfo) {
            // A compound names its child; a mesh inside one names a triangle instead.
            int part = r.m_localShapeInfo->m_shapePart;
            int index = r.m_localShapeInfo->m_triangleIndex;
            // Part -1 marks a child index: (-1, 2) means `children[2]`. A mesh triangle comes with
            // a part of 0 or more, such as (0, 57), where 57 is no child. `children` is used
            // rather than `solids` because solids without a shape are not in the compound.
            if (part == -1 && index >= 0 && index < static_cast<int>(b->children.size())) {
                collider = b->children[index];
            } else {
                // A triangle index does not tell which child it came from, so the first mesh child
                // answers.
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

// Where a segment from `from` to `to` (in the shape's frame) enters a box of half extents `h`
// centred on the origin: the fraction along it and the face's outward normal. Nothing when it
// misses or starts inside.
std::optional<std::pair<btScalar, btVector3>> enterBox(const btVector3& from, const btVector3& to,
                                                       const btVector3& h) {
    // Cuts the segment against the box's three pairs of parallel planes and keeps the last entry
    // and the first exit. From (-3, 0, 0) to (1, 0, 0) with half extents of 1, x is entered at 2/4
    // = 0.5 and left at 1, giving fraction 0.5 and normal (-1, 0, 0).
    const btVector3 d = to - from;
    btScalar enter = -1, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: dividing would fail, and the segment is either between
        // them all the way or misses the box.
        if (d[i] == 0) {
            if (from[i] < -h[i] || from[i] > h[i]) return std::nullopt;
            continue;
        }
        btScalar t0 = (-h[i] - from[i]) / d[i], t1 = (h[i] - from[i]) / d[i];
        btScalar near = -1;
        // Travelling towards negative, the segment enters by the far plane, so the normal points
        // along the positive axis.
        if (t0 > t1) {
            std::swap(t0, t1);
            near = 1;
        }
        // The box is entered only once all three pairs are, so the latest entry decides the face;
        // on a tie the earlier axis keeps it.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = near;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    // A negative entry means the segment starts inside the box or already past it.
    if (axis < 0 || enter < 0 || enter > 1) return std::nullopt;
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    return std::pair{enter, normal};
}

// The same for a sphere of radius r centred on the origin.
std::optional<std::pair<btScalar, btVector3>> enterSphere(const btVector3& from,
                                                          const btVector3& to, btScalar r) {
    const btVector3 d = to - from;
    // Terms of a*t^2 + 2*b*t + c = 0 for the point at distance r. From (-3, 0, 0) to (1, 0, 0)
    // with r = 1: a = 16, b = -12, c = 8, so disc = 16 and t = (12 - 4) / 16 = 0.5.
    const btScalar a = d.length2(), b = from.dot(d), c = from.length2() - r * r;
    if (a == 0 || c < 0) return std::nullopt;  // no length, or starting inside
    const btScalar disc = b * b - a * c;
    // With the start outside, a positive b means heading away from the centre; a negative disc
    // means the line passes by.
    if (b > 0 || disc < 0) return std::nullopt;
    // The smaller root is where the segment enters; the larger is where it leaves.
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return std::nullopt;
    return std::pair{t, (from + d * t) / r};
}

// The broadphase walk of a ray, testing boxes and spheres exactly where Bullet would run its
// general convex cast on them; every other shape, and a ray starting inside a box or sphere,
// goes to Bullet's own test.
struct ExactRay final : btBroadphaseRayCallback {
    ExactRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& out)
        : from(from), to(to), out(out) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        // The base class fields below are what Bullet's broadphase reads to cull boxes, and must
        // be set before the walk. The two ends must differ, or there is no direction to normalise;
        // `raycast` sees to that.
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A large value stands in for the inverse of 0 on an axis the ray does not move along.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The ray's length in world units, as `dir` has length 1.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so the walk may stop; every other path returns
        // true to go on.
        if (out.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!out.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& t = o->getWorldTransform();
        std::optional<std::pair<btScalar, btVector3>> hit;
        bool exact = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btTransform inv = t.inverse();
            // Moving the ray into the box's frame keeps lengths, so the fraction found there also
            // holds in the world.
            hit = enterBox(inv * from, inv * to,
                           static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            // No hit from outside is a true miss and needs no second test; no hit from inside is
            // left to Bullet.
            exact = hit || !insideBox(inv * from, shape);
        } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            // Rotation does not matter for a sphere, so shifting by its centre is enough and the
            // normal is already in world axes.
            const btVector3 c = t.getOrigin();
            hit = enterSphere(from - c, to - c, r);
            exact = hit || (from - c).length2() >= r * r;
        }
        if (!exact) {
            // Bullet reports to `out` itself here, with the same nearest-hit limit.
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, t, out);
            return true;
        }
        if (hit && hit->first < out.m_closestHitFraction) {
            const btVector3 normal = shape->getShapeType() == BOX_SHAPE_PROXYTYPE
                                         ? t.getBasis() * hit->second
                                         : hit->second;
            // No shape info is needed, since a box or sphere reached here is the object's whole
            // shape and not a child of a compound.
            btCollisionWorld::LocalRayResult r(o, nullptr, normal, hit->first);
            out.addSingleResult(r, true);
        }
        return true;
    }

    static bool insideBox(const btVector3& p, const btCollisionShape* shape) {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        return std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z();
    }

    btVector3 from, to;
    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback& out;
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
        // The probe can be on either side of a contact, and one collider can give several contact
        // points, hence the search before adding.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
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
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->flush();
    btVector3 from = toBt(origin), to = toBt(origin + d * maxDistance);
    RayCallback hit(from, to, hitTriggers, ignore);
    ExactRay walk(from, to, hit);
    impl_->dynamics->getBroadphase()->rayTest(from, to, walk);
    // The collider is tested too, as a Bullet object need not lead back to one.
    if (!hit.hasHit() || !hit.collider) return std::nullopt;
    RaycastHit out;
    out.collider = refOf(*hit.collider);
    out.body = refOf(hit.collider->body);
    out.gameObject = carrierOf(hit.collider->self).self();
    out.point = fromBt(hit.m_hitPointWorld);
    out.normal = fromBt(hit.m_hitNormalWorld.normalized());
    // The ray is exactly `maxDistance` long, so a fraction of 0.25 with a limit of 40 is a
    // distance of 10.
    out.distance = hit.m_closestHitFraction * maxDistance;
    return out;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                       bool hitTriggers) const {
    std::vector<Ref<Collider>> out;
    if (!(radius > 0)) return out;
    impl_->flush();
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its shape live only for this call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(pose(center, Quat::identity()));
    OverlapCallback overlap(&probe, hitTriggers);
    impl_->dynamics->contactTest(&probe, overlap);
    // Contacts arrive in whatever order Bullet finds them; sorting by creation number makes the
    // result repeatable.
    std::sort(overlap.found.begin(), overlap.found.end(), [](const auto* a, const auto* b) {
        return a->self.creationNumber() < b->self.creationNumber();
    });
    for (Collider::Impl* c : overlap.found)
        if (c->world == this) out.push_back(refOf(*c));
    return out;
}

}  // namespace cs
