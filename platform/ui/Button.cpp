#include "platform/ui/Button.h"

#include "platform/core/Log.h"

namespace cs {
namespace {

// Exposes the actions' targets as a list of references, so template copies remap them.
class ActionTargets final : public RefListSlot {
public:
    explicit ActionTargets(std::vector<ButtonAction>& a) : actions_(a) {}
    size_t size() const override { return actions_.size(); }
    std::shared_ptr<Object> get(size_t i) const override { return actions_[i].target.shared(); }
    bool set(size_t i, const std::shared_ptr<Object>& target) override {
        if (!target) {
            actions_[i].target.reset();
            return true;
        }
        auto c = std::dynamic_pointer_cast<Component>(target);
        if (!c) return false;
        actions_[i].target = Ref<Component>(c);
        return true;
    }

private:
    std::vector<ButtonAction>& actions_;
};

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

void Button::fields(FieldVisitor& v) {
    v("interactable", interactable);
    ActionTargets targets(onClick);
    v.visit("onClick", targets);
}

void Button::addAction(Ref<Component> target, std::string operation, OpArg arg) {
    onClick.push_back({std::move(target), std::move(operation), std::move(arg)});
}

void Button::press() {
    if (!interactable) return;
    // A copy: an action may load a scene or rebuild this button's list.
    auto actions = onClick;
    for (const auto& a : actions) {
        if (!a.target) continue;
        const auto* type = TypeRegistry::instance().find(a.target->typeName());
        const OperationInfo* op = type ? type->findOperation(a.operation) : nullptr;
        if (!op || !argFits(op->arg, a.arg)) {
            log::error(std::string("button '") + gameObject().name() +
                       "': " + a.target->typeName() + " has no operation " + a.operation +
                       " for that argument");
            continue;
        }
        op->invoke(*a.target, a.arg);
    }
}

}  // namespace cs
