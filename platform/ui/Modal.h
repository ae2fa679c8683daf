#pragma once

#include "platform/core/Component.h"

namespace cs {

// Marks a dialog or screen that holds the pointer while it shows: nothing drawn before it can
// be pressed, wherever the press lands.
class Modal : public Component {
    CS_COMPONENT(Modal)
};

}  // namespace cs
