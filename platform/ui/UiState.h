#pragma once

#include <functional>

#include "platform/core/Ref.h"

namespace cs {

class Button;
class GameObject;
class TextInput;

// What the pointer is doing to the interface, shared by the input backend (which changes it)
// and the renderer (which draws hover, press and the caret).
struct UiState {
    Ref<Button> hovered;
    Ref<Button> pressed;
    Ref<TextInput> focused;
    // Told of every button press before its operations run (a match recording keeps them).
    std::function<void(Button&)> pressObserver;
    Ref<GameObject> navigated;  // the control keys and pads have moved to, drawn ringed

    static UiState& instance() {
        static UiState state;
        return state;
    }
};

}  // namespace cs
