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
    // A static collider counts as ground for the navigation mesh unless cleared: a plane that
    // only catches what falls needs no mesh, and a large one costs the bake dearly.
    bool navigationGround = true;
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

}  // namespace cs

// The concrete shapes, so that including this header is enough.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
