#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace cs {

class Component;
class Engine;

// A scene object: name, tag, active flag, transform and components. Create objects through the
// Engine (createObject, createTemplate, instantiate).
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name, bool isTemplate);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Runs enable or disable hooks of everything whose activity in the hierarchy changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool isTemplate() const { return template_; }
    bool pendingDestroy() const { return pendingDestroy_; }
    Engine& engine() const { return *engine_; }
    // Path of names from the root, joined by '/'.
    std::string path() const;
    Ref<GameObject> self() {
        return Ref<GameObject>(std::static_pointer_cast<GameObject>(shared_from_this()));
    }

    // Adds a component. Outside a scene build its creation and enable hooks run before returning.
    template <class T, class... A>
    Ref<T> addComponent(A&&... args);
    template <class T>
    Ref<T> getComponent() const;
    template <class T>
    std::vector<Ref<T>> getComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> getComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    void setParent(GameObject* parent, bool worldPositionStays = true);
    GameObject* findChild(std::string_view name) const;

private:
    friend class Engine;
    friend class Transform;
    void attachComponent(std::shared_ptr<Component> c);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool template_ = false;
    bool pendingDestroy_ = false;
    bool survivesLoads_ = false;
    int sceneGeneration_ = 0;  // which scene build made it
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Shows or hides an object that scene data may have left unset.
inline void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace cs
