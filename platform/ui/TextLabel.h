#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace cs {

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text on a canvas.
class TextLabel : public Component {
    CS_COMPONENT(TextLabel)
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 36;  // in reference-frame pixels (1920 x 1080)
    TextAlign align = TextAlign::Center;

    void fields(FieldVisitor& v) override {
        v("text", text);
        v("fontSize", fontSize);
    }
};

}  // namespace cs
