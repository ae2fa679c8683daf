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
    bool raycastTarget = true;  // catches the pointer; a stick's pictures let presses through
    // An animation: with frames, the picture drawn is `picture` + "0" .. its last frame,
    // stepping `framesPerSecond` on the unscaled clock.
    int32_t frames = 0;
    float framesPerSecond = 10;

    void fields(FieldVisitor& v) override {
        v("picture", picture);
        v("visible", visible);
        v("raycastTarget", raycastTarget);
        v("frames", frames);
        v("framesPerSecond", framesPerSecond);
    }
};

}  // namespace cs
