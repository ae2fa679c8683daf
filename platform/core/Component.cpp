/*
 * Forwards a component's enabling, timed sequences and delayed calls to the engine, which keeps
 * the lists and runs the hooks. A component without an owner, or on a template, keeps its enabled
 * flag but starts nothing.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cs {

// A copy belongs to no object yet and has run no hook; only the enabled flag carries over.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, because the engine reads it to choose between enabling and
    // disabling.
    if (owner_ && !owner_->isTemplate() && alive()) engine().onComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && alive() && !owner_->isTemplate() && owner_->activeInHierarchy();
}

void Component::startSequence(Sequence sequence) {
    if (!owner_ || owner_->isTemplate()) {
        log::error(Subsystem::Core,
                   std::string("a timed sequence cannot start on a template (") + typeName() + ")");
        return;
    }
    engine().startSequence(*this, std::move(sequence));
}

void Component::stopAllSequences() {
    if (owner_) engine().stopSequences(*this);
}

// Unlike startSequence, this drops a call on a template without logging an error.
void Component::scheduleCall(std::function<void()> call, double delay) {
    if (!owner_ || owner_->isTemplate()) return;
    engine().scheduleCall(*this, std::move(call), delay);
}

}  // namespace cs
