#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace cs {

// Lets an on-screen button stand for a key: a press is the key going down for one frame.
class KeyButton : public Component {
    CS_COMPONENT(KeyButton)
public:
    std::string key = "N";
    void fields(FieldVisitor& v) override { v("key", key); }
    static void operations(OperationList<KeyButton>& ops) { ops.op("Press", &KeyButton::Press); }
    void Press() {
        engine().input().pressKey(key);
        engine().input().releaseKey(key);
    }
};

}  // namespace cs
