#include "platform/ui/Button.h"

namespace cs {

void Button::fields(FieldVisitor& v) {
    v("interactable", interactable);
    BoundCallTargets targets(onClick);
    v.visit("onClick", targets);
}

void Button::addAction(Ref<Component> target, std::string operation, OpArg arg) {
    onClick.push_back({std::move(target), std::move(operation), std::move(arg)});
}

void Button::press() {
    if (!interactable) return;
    invokeAll(onClick, "button '" + gameObject().name() + "'");
}

}  // namespace cs
