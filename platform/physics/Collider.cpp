/*
 * Turns a collider's fields and its object's scale into a Bullet shape, answers size questions
 * about that shape, and passes the component's life events on to the physics world. The link to
 * the world is `impl_->world`, set only while the collider is enabled in one; changes made outside
 * a world touch just the fields. `innerRadius` and `volume` read the built shape, not the fields,
 * so they give 0 until `buildShape` has made one. A mesh without usable triangles stays without a
 * shape, so code using `shape` must accept null.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"

namespace cs {
namespace {

Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float largest(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}

// Bullet rounds box corners by its margin; keep the rounding small next to thin walls.
constexpr float kBoxMargin = 0.04f;
// Floor for half extents and radii, so a zero size or a zero scale still gives a shape with some
// thickness.
constexpr float kMinExtent = 1e-3f;

const PhysicsMaterial& defaultMaterial() {
    static const PhysicsMaterial material;
    return material;
}

}  // namespace

Collider::Impl::Impl(Collider& c) : self(c) {}
// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete to delete them.
Collider::Impl::~Impl() = default;

void Collider::Impl::buildShape() {
    // The shape goes before the mesh, since a triangle shape keeps a bare pointer to the mesh it
    // was built from.
    shape.reset();
    mesh.reset();
    builtScale = self.transform().lossyScale();
    Vec3 s = absolute(builtScale);
    if (auto* box = dynamic_cast<BoxCollider*>(&self)) {
        // Negative sizes and mirrored scales count by magnitude: size (2, 1, 4) at scale (1, -2,
        // 1) gives half extents (1, 1, 2).
        Vec3 h = absolute(scale(box->size, s)) * 0.5f;
        btVector3 half(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent),
                       std::max(h.z, kMinExtent));
        auto b = std::make_unique<btBoxShape>(half);
        // At most half the thinnest half extent, so the margin cannot eat up a thin box: a half
        // extent of 0.02 gets a margin of 0.01.
        b->setMargin(std::min(kBoxMargin, half[half.minAxis()] * 0.5f));
        shape = std::move(b);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&self)) {
        shape = std::make_unique<btSphereShape>(
            std::max(std::fabs(sphere->radius) * largest(s), kMinExtent));
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&self)) {
        float r = std::max(std::fabs(capsule->radius) * std::max(s.x, s.z), kMinExtent);
        float h = std::fabs(capsule->height) * s.y;
        // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 give a middle part
        // of 1. A height below twice the radius gives 0, which is a sphere.
        shape = std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
    } else if (auto* m = dynamic_cast<MeshCollider*>(&self)) {
        // 32-bit indices and three-component vertices.
        auto tris = std::make_unique<btTriangleMesh>(true, false);
        if (m->vertices && m->indices) {
            const auto& v = *m->vertices;
            const auto& idx = *m->indices;
            // One or two indices left over at the end are ignored, and a triangle naming a vertex
            // out of range is skipped alone.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size())
                    continue;
                // The signed scale is used here, unlike for the other shapes, so a negative scale
                // mirrors the mesh.
                tris->addTriangle(toBt(cs::scale(v[idx[i]], builtScale)),
                                  toBt(cs::scale(v[idx[i + 1]], builtScale)),
                                  toBt(cs::scale(v[idx[i + 2]], builtScale)));
            }
        }
        // Silent, as the fields may be filled later; a mesh that was given but yields no triangle
        // is logged below.
        if (!m->vertices || !m->indices) return;  // not given yet
        if (tris->getNumTriangles() == 0) {
            log::error(Subsystem::Physics, "physics: MeshCollider on '" + self.gameObject().name() +
                                               "' has no triangles and is left out");
            return;
        }
        mesh = std::move(tris);
        shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    }
    if (shape) {
        shape->setUserPointer(this);
        shape->setUserIndex(slot);
    }
}

void Collider::Impl::worldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = self.transform();
    rotation = t.rotation();
    // The center is scaled first and then rotated: center (0, 1, 0) at scale 2 lies 2 units along
    // the object's own up axis.
    position = t.position() + rotation * cs::scale(t.lossyScale(), self.center);
}

float Collider::Impl::innerRadius() const {
    if (!shape) return 0;
    if (auto* box = dynamic_cast<const btBoxShape*>(shape.get())) {
        btVector3 h = box->getHalfExtentsWithMargin();
        return h[h.minAxis()];
    }
    if (auto* sphere = dynamic_cast<const btSphereShape*>(shape.get())) return sphere->getRadius();
    if (auto* capsule = dynamic_cast<const btCapsuleShape*>(shape.get()))
        return capsule->getRadius();
    // A triangle mesh has no inside to fit a sphere in.
    return 0;
}

float Collider::Impl::volume() const {
    if (!shape) return 0;
    if (auto* box = dynamic_cast<const btBoxShape*>(shape.get())) {
        btVector3 h = box->getHalfExtentsWithMargin();
        return 8 * h.x() * h.y() * h.z();
    }
    if (auto* sphere = dynamic_cast<const btSphereShape*>(shape.get())) {
        float r = sphere->getRadius();
        return 4.0f / 3.0f * kPi * r * r * r;
    }
    if (auto* capsule = dynamic_cast<const btCapsuleShape*>(shape.get())) {
        float r = capsule->getRadius();
        // Cylinder plus the two caps as one sphere: radius 0.5 and half height 0.5 give about
        // 0.785 + 0.524 = 1.309.
        return kPi * r * r * 2 * capsule->getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
    }
    // What is left is a mesh, for which the volume of its bounding box stands in.
    btTransform identity;
    identity.setIdentity();
    btVector3 lo, hi;
    shape->getAabb(identity, lo, hi);
    btVector3 d = hi - lo;
    return d.x() * d.y() * d.z();
}

const PhysicsMaterial& Collider::Impl::surface() const {
    return self.material ? *self.material : defaultMaterial();
}

// ---------------------------------------------------------------- component

Collider::Collider() : impl_(std::make_unique<Impl>(*this)) {}

// The copy shares the material but gets an Impl of its own, with no world and no shape, because an
// Impl refers back to its one collider.
Collider::Collider(const Collider& o)
    : Component(o),
      isTrigger(o.isTrigger),
      navigationGround(o.navigationGround),
      center(o.center),
      material(o.material),
      impl_(std::make_unique<Impl>(*this)) {}

// The world keeps bare pointers to the Impl, so it must let go before `impl_` is freed.
Collider::~Collider() {
    if (impl_->world) impl_->world->impl().removeCollider(*impl_);
}

void Collider::fields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("navigationGround", navigationGround);
    v("center", center);
}

void Collider::setMaterial(PhysicsMaterialRef m) {
    // Contacts read the material at every step, so nothing needs rebuilding.
    material = std::move(m);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    if (impl_->world) {
        // Touches change kind: forget them rather than report an exit of the old kind.
        impl_->world->impl().forget(*impl_);
        // A trigger is a Bullet object of its own while a solid may be part of a body's shape, so
        // the world has to place the collider anew.
        impl_->world->impl().colliderChanged(*impl_);
    }
}

// Walks from the collider's own object up to the root and takes the first body found, so the
// nearest wins. A body being destroyed is passed over, which lets the search go on to one further
// up.
Ref<PhysicsBody> Collider::attachedBody() const {
    if (!hasOwner()) return {};
    for (const GameObject* g = &gameObject(); g; g = g->transform().parent())
        for (const auto& c : g->components())
            if (c->alive())
                if (auto b = std::dynamic_pointer_cast<PhysicsBody>(c); b && !b->impl()->destroying)
                    return Ref<PhysicsBody>(b);
    return {};
}

void Collider::onEnable() {
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!world) {
        // The collider stays out of the world; nothing here tries again until the next enable.
        reportMissingWorld(*this);
        return;
    }
    world->impl().addCollider(*impl_);
}

void Collider::onDisable() {
    if (impl_->world) impl_->world->impl().removeCollider(*impl_);
}

void Collider::onDestroy() {
    if (impl_->world) impl_->world->impl().removeCollider(*impl_);
}

void Collider::shapeChanged() {
    if (impl_->world) impl_->world->impl().colliderChanged(*impl_);
}

}  // namespace cs
