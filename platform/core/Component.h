#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace cs {

struct Collision;  // defined by platform/physics
class Collider;    // defined by platform/physics
class Engine;

// Base of everything attached to a scene object. When each hook runs (the frame order itself is
// written at Engine):
//  - onCreate: once, when the component first comes into being on an object active in the
//    hierarchy (after its scene's build function returns, on instantiate, or when its object
//    first becomes active); onEnable: right after, and each time it becomes enabled on an
//    active object again; onDisable mirrors it (disabled, object deactivated, or destroyed);
//  - onStart: once, in step 4 of the first frame it is enabled on an active object, before its
//    first frame hook;
//  - onUpdate (step 5), onLateUpdate (step 7) every frame, onPhysicsStep (step 3) every fixed
//    step, and the contact hooks onCollisionEnter, onTriggerEnter and onTriggerExit after the
//    step that found them: only while started and enabled on an active object. Contacts reach
//    the object carrying the body (collisions) or the collider's object and the body's
//    (triggers), both sides of each pair;
//  - onDestroy: at the end of the frame it was destroyed in (Engine::destroy only marks it),
//    after onDisable; its sequences and scheduled calls stop with it, and its Refs read false
//    from then on, while its fields stay readable through them;
//  - onQuit: once, when the game quits, on every component that was created.
// Declaring only the per-frame hooks a type needs lets the frame loop skip it (frameHooks).
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);
    ~Component() override;

    // Per-frame hooks a type declares, so the frame loop can pass over the others.
    enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kPhysicsHook = 4 };
    static constexpr uint8_t kAllHooks = kUpdateHook | kLateUpdateHook | kPhysicsHook;
    virtual uint8_t frameHooks() const { return kAllHooks; }

    virtual const char* typeName() const = 0;
    virtual std::shared_ptr<Component> clone() const = 0;
    // Lists the fields in declaration order, for reflection and template copies. Every Ref
    // (and list of Refs or bound calls) a component holds must be listed: a copy remaps only
    // the listed ones, so an unlisted one would keep pointing into the original tree. The
    // content integrity test checks this for every component the scenes use.
    virtual void fields(FieldVisitor&) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    bool hasOwner() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Starts a timed sequence owned by this component; its body runs at once up to its first
    // wait. Deactivating the object or destroying the component stops it.
    void startSequence(Sequence sequence);
    // Stops every timed sequence this component started.
    void stopAllSequences();
    // Calls `fn` on this component after `delay` seconds of scaled game time.
    template <class T>
    void schedule(void (T::*fn)(), double delay) {
        scheduleCall([this, fn] { (static_cast<T*>(this)->*fn)(); }, delay);
    }
    void scheduleCall(std::function<void()> call, double delay);

    template <class T>
    Ref<T> self() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onQuit() {}
    // The game's window lost or regained the player's attention (focus, minimising).
    virtual void onFocusChanged(bool /*focused*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class ContactDispatch;

    GameObject* owner_ = nullptr;
    std::shared_ptr<GameObject> ownerKeepAlive_;  // so gameObject() stays valid on a held Ref
    bool enabled_ = true;
    bool created_ = false;         // creation hook has run
    bool enabledHookRan_ = false;  // enable ran without a matching disable
    bool started_ = false;
    uint8_t hooks_ = kAllHooks;  // frameHooks(), read once on attach
};

// Declares the boilerplate of a component class: its registered name and its copy.
#define CS_COMPONENT(T)                                                                      \
public:                                                                                      \
    static constexpr const char* kTypeName = #T;                                             \
    const char* typeName() const override {                                                  \
        return kTypeName;                                                                    \
    }                                                                                        \
    std::shared_ptr<::cs::Component> clone() const override {                                \
        return std::make_shared<T>(*this);                                                   \
    }                                                                                        \
    uint8_t frameHooks() const override {                                                    \
        using C = ::cs::Component;                                                           \
        using Hook = void (C::*)();                                                          \
        return (std::is_same_v<decltype(&T::onUpdate), Hook> ? 0 : C::kUpdateHook) |         \
               (std::is_same_v<decltype(&T::onLateUpdate), Hook> ? 0 : C::kLateUpdateHook) | \
               (std::is_same_v<decltype(&T::onPhysicsStep), Hook> ? 0 : C::kPhysicsHook);    \
    }                                                                                        \
                                                                                             \
private:

// ---- template definitions ----

template <class T, class... A>
Ref<T> GameObject::addComponent(A&&... args) {
    TypeRegistry::instance().ensure<T>();
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    attachComponent(c);
    return Ref<T>(c);
}

template <class T>
Ref<T> GameObject::getComponent() const {
    for (const auto& c : components_)
        if (c->alive())
            if (auto t = std::dynamic_pointer_cast<T>(c)) return Ref<T>(t);
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::getComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
        if (c->alive())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(t);
    return out;
}

template <class T>
Ref<T> GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return {};
    if (auto r = getComponent<T>()) return r;
    for (const auto& ch : transform_.children())
        if (auto r = ch->getComponentInChildren<T>(includeInactive)) return r;
    return {};
}

template <class T>
Ref<T> GameObject::getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent())
        if (auto r = g->getComponent<T>()) return r;
    return {};
}

template <class T>
const ComponentTypeInfo& TypeRegistry::ensure() {
    if (auto* found = find(std::type_index(typeid(T)))) return *found;
    auto info = std::make_unique<ComponentTypeInfo>();
    info->name = T::kTypeName;
    info->type = std::type_index(typeid(T));
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (requires(OperationList<T> & ops) { T::operations(ops); }) {
        OperationList<T> ops(*info);
        T::operations(ops);
    }
    types_.push_back(std::move(info));
    return *types_.back();
}

namespace detail {
template <class A>
constexpr OpArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int> || std::is_same_v<D, int32_t>)
        return OpArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return OpArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return OpArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return OpArgKind::String;
    else
        static_assert(sizeof(A) == 0,
                      "operations take no argument or one int, float, bool or string");
}
}  // namespace detail

template <class T>
template <class R, class... A>
OperationList<T>& OperationList<T>::op(const char* name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OperationInfo info;
    info.name = name;
    if constexpr (sizeof...(A) == 1) info.arg = detail::argKindOf<A...>();
    info.invoke = [fn](Component& c, const OpArg& arg) {
        T& self = static_cast<T&>(c);
        auto call = [&]() -> R {
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                return (self.*fn)();
            } else {
                using D = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
                if constexpr (std::is_same_v<D, int>)
                    return (self.*fn)(std::get<int32_t>(arg));
                else
                    return (self.*fn)(std::get<D>(arg));
            }
        };
        if constexpr (std::is_same_v<R, Sequence>)
            self.startSequence(call());
        else
            call();
    };
    info_.operations.push_back(std::move(info));
    return *this;
}

}  // namespace cs
