#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace cs {

class GameObject;

// Position, rotation and scale relative to the parent, and the object tree.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Turns the transform so its forward points at `target`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    GameObject* parent() const {
        return parentObject_ && !parent_.expired() ? parentObject_ : nullptr;
    }
    Transform* parentTransform() const;
    Transform& root();
    size_t childCount() const { return children_.size(); }
    GameObject& child(size_t i) const { return *children_[i]; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

private:
    friend class GameObject;
    friend class Engine;
    void changed();
    void linkParent(GameObject* parent);  // sets both parent fields; none: a root

    GameObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    // The raw pointer spares an atomic lock on every step up the tree; the weak one says
    // whether the parent still exists.
    GameObject* parentObject_ = nullptr;
    std::weak_ptr<GameObject> parent_;
    std::vector<std::shared_ptr<GameObject>> children_;
};

}  // namespace cs
