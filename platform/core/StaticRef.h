#pragma once

#include "platform/core/Ref.h"

namespace cs {

namespace detail {
void registerStaticRef(void* slot, void (*reset)(void*));
void unregisterStaticRef(void* slot);
}  // namespace detail

// A Ref with static storage (a singleton such as a controller's `gsh`). Every engine teardown
// resets them, so one run's objects never leak into the next engine's.
template <class T>
class StaticRef : public Ref<T> {
public:
    StaticRef() {
        detail::registerStaticRef(this, [](void* p) { static_cast<StaticRef*>(p)->reset(); });
    }
    ~StaticRef() { detail::unregisterStaticRef(this); }
    StaticRef(const StaticRef&) = delete;
    StaticRef& operator=(const Ref<T>& r) {
        Ref<T>::operator=(r);
        return *this;
    }
};

// Resets every StaticRef; the engine calls it when it is torn down.
void resetStaticRefs();

}  // namespace cs
