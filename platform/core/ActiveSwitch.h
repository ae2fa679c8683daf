#pragma once

#include "platform/core/Component.h"

namespace cs {

// Lets scene data bind "show" and "hide" of its own object to a button or an event.
class ActiveSwitch : public Component {
    CS_COMPONENT(ActiveSwitch)
public:
    void SetActive(bool active) { gameObject().setActive(active); }
    static void operations(OperationList<ActiveSwitch>& ops) {
        ops.op("SetActive", &ActiveSwitch::SetActive);
    }
};

}  // namespace cs
