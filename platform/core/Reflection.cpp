/*
 * Finds component types and their operations by linear search, giving null when nothing matches.
 * The registry is one static, built on first use.
 */
#include "platform/core/Reflection.h"

#include "platform/core/Component.h"

namespace cs {

const OperationInfo* ComponentTypeInfo::findOperation(std::string_view opName) const {
    for (const auto& op : operations)
        if (op.name == opName) return &op;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// The pointer outlives growth of types_, since each entry is held by unique_ptr.
const ComponentTypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentTypeInfo* TypeRegistry::find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

}  // namespace cs
