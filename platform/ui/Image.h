#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace cs {

// A picture on a canvas, by name of a picture the renderer makes, with a tint.
class Image : public Component {
    CS_COMPONENT(Image)
public:
    std::string picture;
    Color color = Color::white();
    bool visible = true;

    void fields(FieldVisitor& v) override {
        v("picture", picture);
        v("visible", visible);
    }
};

}  // namespace cs
