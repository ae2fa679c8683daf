#pragma once

#include <string>
#include <vector>

#include "platform/core/BoundCall.h"
#include "platform/core/Component.h"

namespace cs {

// A pressable control. Pressing runs its bound operations in order.
class Button : public Component {
    CS_COMPONENT(Button)
public:
    bool interactable = true;
    bool cancel = false;  // Escape (a pad's B) presses it while it is on top: back, close
    std::vector<BoundCall> onClick;

    void fields(FieldVisitor& v) override;

    void addAction(Ref<Component> target, std::string operation, OpArg arg = {});
    // Runs the bound operations; an operation the target does not have logs an error.
    void press();
    bool pressedLook() const { return pressedLook_; }
    void setPressedLook(bool p) { pressedLook_ = p; }

private:
    bool pressedLook_ = false;
};

}  // namespace cs
