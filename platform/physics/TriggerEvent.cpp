/*
 * Filters trigger entries by tag, then runs the bound calls in onEnter.
 */
#include "platform/physics/TriggerEvent.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace cs {

void TriggerEvent::fields(FieldVisitor& v) {
    v("tag", tag);
    visitCalls(v, "onEnter", onEnter);
}

void TriggerEvent::addAction(Ref<Component> target, std::string operation, OpArg arg) {
    addCall(onEnter, std::move(target), std::move(operation), std::move(arg));
}

void TriggerEvent::onTriggerEnter(Collider& other) {
    auto body = other.attachedBody();
    // A collider attached to a body is judged by the body's object, so the tag belongs there and
    // not on a child collider.
    GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (!tag.empty() && entering.tag() != tag) return;
    invokeAll(onEnter, "trigger '" + gameObject().name() + "'");
}

}  // namespace cs
