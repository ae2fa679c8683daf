#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace cs {

class Component;

// An operation of a component bound by name with its argument, as scene data sets up for a
// button press or an event.
struct BoundCall {
    Ref<Component> target;
    std::string operation;
    OpArg arg;
};

// Appends a call to a list.
void addCall(std::vector<BoundCall>& calls, Ref<Component> target, std::string operation,
             OpArg arg = {});
// Lists the calls' targets as one field of references, so template copies remap them.
void visitCalls(FieldVisitor& v, const char* name, std::vector<BoundCall>& calls);

// The operation a call runs on its target: null when the target is unset or gone, or has no
// operation of that name taking the call's argument.
const OperationInfo* resolveCall(const BoundCall& call);

// Runs each call whose target is alive, in order; a call the target cannot take logs an error
// naming `context`.
void invokeAll(const std::vector<BoundCall>& calls, const std::string& context);

// Exposes the targets of a list of calls as references, so template copies remap them.
class BoundCallTargets final : public RefListSlot {
public:
    explicit BoundCallTargets(std::vector<BoundCall>& calls) : calls_(calls) {}
    size_t size() const override { return calls_.size(); }
    std::shared_ptr<Object> get(size_t i) const override;
    bool set(size_t i, const std::shared_ptr<Object>& target) override;
    const std::vector<BoundCall>& calls() const { return calls_; }

private:
    std::vector<BoundCall>& calls_;
};

}  // namespace cs
