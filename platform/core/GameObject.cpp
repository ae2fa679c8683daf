/*
 * Keeps an object's place in the hierarchy and its active flag, and tells the engine when its
 * effective activity changes. Both setActive() and setParent() compare activeInHierarchy() before
 * and after the change. Templates and destroyed objects change state without a notification.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace cs {

GameObject::GameObject(Engine& engine, std::string name, bool isTemplate)
    : engine_(&engine), name_(std::move(name)), template_(isTemplate), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->transform_.parent())
        if (!g->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active_ == active) return;
    bool before = activeInHierarchy();
    active_ = active;
    bool after = activeInHierarchy();
    // Under an inactive parent, switching the own flag on leaves before and after both false, so
    // the engine hears nothing.
    if (before != after && !template_ && alive()) engine_->onActiveChanged(*this, after);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* g = transform_.parent(); g; g = g->transform_.parent())
        p = g->name_ + "/" + p;
    return p;
}

void GameObject::attachComponent(std::shared_ptr<Component> c) {
    engine_->attach(*this, std::move(c));
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    // The pose and activity must be read before relinking, since both can depend on the old
    // parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    bool wasActive = activeInHierarchy();
    // Keeps this object alive between leaving the old child list and joining the new one.
    auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    if (GameObject* old = transform_.parent()) {
        auto& ch = old->transform_.children_;
        ch.erase(std::remove(ch.begin(), ch.end(), self), ch.end());
    }
    if (parent) {
        transform_.linkParent(parent);
        parent->transform_.children_.push_back(self);
    } else {
        transform_.linkParent(nullptr);
    }
    if (worldPositionStays)
        transform_.setPositionAndRotation(pos, rot);
    else
        transform_.changed();
    bool nowActive = activeInHierarchy();
    // Moving an active object under an inactive parent turns it off, though its own flag stays
    // true.
    if (wasActive != nowActive && !template_ && alive()) engine_->onActiveChanged(*this, nowActive);
}

// Searches direct children only; the first match in list order wins.
GameObject* GameObject::findChild(std::string_view name) const {
    for (const auto& c : transform_.children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

}  // namespace cs
