/*
 * Stores, checks and runs calls that are bound by operation name. invokeAll takes a call through
 * resolveCall, which looks up the target's type in the registry, finds the operation by name and
 * accepts it only if the stored argument has the declared kind. That check must come first,
 * because the operation's invoker reads the argument with std::get, which throws on another type.
 */
#include "platform/core/BoundCall.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace cs {
namespace {

// Kinds must match exactly, with no conversion: an int32_t 1 does not fit a Float operation.
bool argFits(OpArgKind kind, const OpArg& arg) {
    switch (kind) {
        case OpArgKind::None:
            return std::holds_alternative<std::monostate>(arg);
        case OpArgKind::Int:
            return std::holds_alternative<int32_t>(arg);
        case OpArgKind::Float:
            return std::holds_alternative<float>(arg);
        case OpArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case OpArgKind::String:
            return std::holds_alternative<std::string>(arg);
    }
    return false;
}

}  // namespace

void addCall(std::vector<BoundCall>& calls, Ref<Component> target, std::string operation,
             OpArg arg) {
    calls.push_back({std::move(target), std::move(operation), std::move(arg)});
}

void visitCalls(FieldVisitor& v, const char* name, std::vector<BoundCall>& calls) {
    // The adapter refers to the list itself, so a target the visitor sets is written straight into
    // calls.
    BoundCallTargets targets(calls);
    v.visit(name, targets);
}

const OperationInfo* resolveCall(const BoundCall& call) {
    if (!call.target) return nullptr;
    const auto* type = TypeRegistry::instance().find(call.target->typeName());
    const OperationInfo* op = type ? type->findOperation(call.operation) : nullptr;
    return op && argFits(op->arg, call.arg) ? op : nullptr;
}

void invokeAll(const std::vector<BoundCall>& calls, const std::string& context) {
    // A copy: a call may load a scene or rebuild the list it came from.
    auto copy = calls;
    for (const auto& c : copy) {
        if (!c.target) continue;
        const OperationInfo* op = resolveCall(c);
        if (!op) {
            log::error(Subsystem::Core, context + ": " + c.target->typeName() +
                                            " has no operation " + c.operation +
                                            " for that argument");
            continue;
        }
        op->invoke(*c.target, c.arg);
    }
}

std::shared_ptr<Object> BoundCallTargets::get(size_t i) const {
    return calls_[i].target.shared();
}

// Null clears the target and counts as success. False means the object is not a component, and the
// old target then stays.
bool BoundCallTargets::set(size_t i, const std::shared_ptr<Object>& target) {
    if (!target) {
        calls_[i].target.reset();
        return true;
    }
    auto c = std::dynamic_pointer_cast<Component>(target);
    if (!c) return false;
    calls_[i].target = Ref<Component>(c);
    return true;
}

}  // namespace cs
