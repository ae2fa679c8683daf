#include "platform/physics/TriggerEvent.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace cs {

void TriggerEvent::fields(FieldVisitor& v) {
    v("tag", tag);
    BoundCallTargets targets(onEnter);
    v.visit("onEnter", targets);
}

void TriggerEvent::addAction(Ref<Component> target, std::string operation, OpArg arg) {
    onEnter.push_back({std::move(target), std::move(operation), std::move(arg)});
}

void TriggerEvent::onTriggerEnter(Collider& other) {
    auto body = other.attachedBody();
    GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (!tag.empty() && entering.tag() != tag) return;
    invokeAll(onEnter, "trigger '" + gameObject().name() + "'");
}

}  // namespace cs
