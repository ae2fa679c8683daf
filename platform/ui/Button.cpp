/*
 * Shows a button's settings to a field visitor and runs its bound calls on a press; while it is
 * not interactable, neither the observer nor the calls hear of it.
 */
#include "platform/ui/Button.h"

#include "platform/ui/UiState.h"

namespace cs {

void Button::fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("cancel", cancel);
    visitCalls(v, "onClick", onClick);
}

void Button::addAction(Ref<Component> target, std::string operation, OpArg arg) {
    addCall(onClick, std::move(target), std::move(operation), std::move(arg));
}

void Button::press() {
    if (!interactable) return;
    if (auto& observe = UiState::instance().pressObserver) observe(*this);
    invokeAll(onClick, "button '" + gameObject().name() + "'");
}

}  // namespace cs
