#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace cs {

class Component;
class GameObject;
class Sequence;

// Type-erased access to one Ref field.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    virtual std::shared_ptr<Object> get() const = 0;
    // Stores `target` if it has the field's type (or is null); returns whether it did.
    virtual bool set(const std::shared_ptr<Object>& target) = 0;
};

// Type-erased access to a list of Refs.
class RefListSlot {
public:
    virtual ~RefListSlot() = default;
    virtual size_t size() const = 0;
    virtual std::shared_ptr<Object> get(size_t i) const = 0;
    virtual bool set(size_t i, const std::shared_ptr<Object>& target) = 0;
};

// Walks a component's fields in declaration order. Override the kinds you care about.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void visit(const char*, int32_t&) {}
    virtual void visit(const char*, float&) {}
    virtual void visit(const char*, bool&) {}
    virtual void visit(const char*, std::string&) {}
    virtual void visit(const char*, Vec3&) {}
    virtual void visit(const char*, std::vector<int32_t>&) {}
    virtual void visit(const char*, std::vector<float>&) {}
    virtual void visit(const char*, std::vector<std::string>&) {}
    virtual void visit(const char*, RefSlot&) {}
    virtual void visit(const char*, RefListSlot&) {}

    template <class T>
    void operator()(const char* name, T& value) {
        visit(name, value);
    }
    template <class T>
    void operator()(const char* name, Ref<T>& ref);
    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& refs);
};

namespace detail {

template <class T>
class RefSlotOf final : public RefSlot {
public:
    explicit RefSlotOf(Ref<T>& r) : r_(r) {}
    std::shared_ptr<Object> get() const override { return r_.shared(); }
    bool set(const std::shared_ptr<Object>& target) override {
        if (!target) {
            r_.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(target);
        if (!typed) return false;
        r_ = Ref<T>(typed);
        return true;
    }

private:
    Ref<T>& r_;
};

template <class T>
class RefListSlotOf final : public RefListSlot {
public:
    explicit RefListSlotOf(std::vector<Ref<T>>& v) : v_(v) {}
    size_t size() const override { return v_.size(); }
    std::shared_ptr<Object> get(size_t i) const override { return v_[i].shared(); }
    bool set(size_t i, const std::shared_ptr<Object>& target) override {
        if (!target) {
            v_[i].reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(target);
        if (!typed) return false;
        v_[i] = Ref<T>(typed);
        return true;
    }

private:
    std::vector<Ref<T>>& v_;
};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, Ref<T>& ref) {
    detail::RefSlotOf<T> slot(ref);
    visit(name, slot);
}

template <class T>
void FieldVisitor::operator()(const char* name, std::vector<Ref<T>>& refs) {
    detail::RefListSlotOf<T> slot(refs);
    visit(name, slot);
}

// The argument of an operation called by name.
using OpArg = std::variant<std::monostate, int32_t, float, bool, std::string>;

enum class OpArgKind { None, Int, Float, Bool, String };

struct OperationInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> invoke;
};

// What the registry knows of a component type: its name and its public operations.
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<bool(const Component&)> isInstance;
    std::vector<OperationInfo> operations;

    const OperationInfo* findOperation(std::string_view opName) const;
};

template <class T>
class OperationList {
public:
    explicit OperationList(ComponentTypeInfo& info) : info_(info) {}

    // Registers a member function taking nothing or one int, float, bool or string. A member
    // returning a Sequence is started as a timed sequence on the component; other results are
    // dropped.
    template <class R, class... A>
    OperationList& op(const char* name, R (T::*fn)(A...));

private:
    ComponentTypeInfo& info_;
};

// Component types by name, filled the first time a component of a type is added.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    const ComponentTypeInfo& ensure();
    const ComponentTypeInfo* find(std::string_view name) const;
    const ComponentTypeInfo* find(std::type_index type) const;

private:
    std::vector<std::unique_ptr<ComponentTypeInfo>> types_;
};

}  // namespace cs
