#pragma once

#include <cassert>
#include <memory>

#include "platform/core/Object.h"

namespace cs {

// Reference to a scene object or component. It keeps its target's memory alive, so reading a
// destroyed target's fields through -> is safe; it tests false when unset or destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : p_(o.shared()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& o) : p_(o) {}

    explicit operator bool() const { return p_ && p_->alive(); }
    T* operator->() const {
        assert(p_ && "dereferencing an unset Ref");
        return p_.get();
    }
    T& operator*() const { return *operator->(); }
    T* get() const { return p_.get(); }
    // True when the reference was ever set, even if its target is gone.
    bool isSet() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }
    void reset() { p_.reset(); }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(p_.get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    std::shared_ptr<T> p_;
};

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(std::dynamic_pointer_cast<T>(r.shared()));
}

}  // namespace cs
