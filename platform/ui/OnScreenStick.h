#pragma once

#include <string>

#include "platform/core/Component.h"

namespace cs {

// A touch stick on a canvas: a press that starts in its half of the window, on no control,
// drags its knob and sets its two axes (x to the right, y up) while held. A floating stick
// first moves its centre to where the press landed, so the thumb steers from where it is.
class OnScreenStick : public Component {
    CS_COMPONENT(OnScreenStick)
public:
    std::string horizontalAxis;
    std::string verticalAxis;
    bool rightHalf = false;  // takes presses on the window's right half, else its left
    Ref<GameObject> knob;    // follows the finger, within the stick
    bool floating = false;   // centres on the press, back to its place when let go

    void fields(FieldVisitor& v) override {
        v("horizontalAxis", horizontalAxis);
        v("verticalAxis", verticalAxis);
        v("rightHalf", rightHalf);
        v("knob", knob);
        v("floating", floating);
    }
};

}  // namespace cs
