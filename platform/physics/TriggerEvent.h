#pragma once

#include <string>
#include <vector>

#include "platform/core/BoundCall.h"
#include "platform/core/Component.h"

namespace cs {

// Runs bound operations when something enters a trigger on its object, as scene data sets up
// for an event: only bodies whose object carries `tag` count (any, when it is empty).
class TriggerEvent : public Component {
    CS_COMPONENT(TriggerEvent)
public:
    std::string tag;
    std::vector<BoundCall> onEnter;

    void fields(FieldVisitor& v) override;
    void addAction(Ref<Component> target, std::string operation, OpArg arg = {});

protected:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace cs
