#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsMaterial.h"

namespace cs {

class PhysicsBody;

// A collision shape. On an object with a PhysicsBody (or under one) it is part of that body's
// shape; without a body it is static. A trigger reports overlaps and does not push.
class Collider : public Component {
public:
    Collider();
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center;                  // local offset
    PhysicsMaterialRef material;  // none: the default material

    void fields(FieldVisitor& v) override;
    // Swaps the surface at run time; takes effect at the next step.
    void setMaterial(PhysicsMaterialRef m);
    void setTrigger(bool trigger);
    // The body this collider belongs to (on its object or the nearest ancestor), if any.
    Ref<PhysicsBody> attachedBody() const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Shape parameters changed: rebuild in the world.
    void shapeChanged();

private:
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
    CS_COMPONENT(BoxCollider)
public:
    Vec3 size = Vec3::one();
    void fields(FieldVisitor& v) override;
    void setSize(Vec3 s);
};

class SphereCollider : public Collider {
    CS_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    void fields(FieldVisitor& v) override;
    void setRadius(float r);
};

// Capsule along the local y axis: `height` is the whole length including the caps.
class CapsuleCollider : public Collider {
    CS_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    void fields(FieldVisitor& v) override;
};

// Triangle mesh in local coordinates; static or kinematic use only.
class MeshCollider : public Collider {
    CS_COMPONENT(MeshCollider)
public:
    std::shared_ptr<const std::vector<Vec3>> vertices;
    std::shared_ptr<const std::vector<uint32_t>> indices;  // three per triangle
};

}  // namespace cs
