#pragma once

#include "platform/core/Component.h"

namespace cs {

// Size of a UI element and the screen edge it keeps to. `anchor` x and y run -1 (left,
// bottom) to 1 (right, top): on a window wider or taller than the 16:9 reference frame the
// element moves with that edge instead of staying near the centre.
class UiRect : public Component {
    CS_COMPONENT(UiRect)
public:
    // The size that holds in a window `portrait` (taller than wide) or not.
    Vec3 sizeFor(bool portrait) const {
        return portrait && portraitSize.x > 0 ? portraitSize : size;
    }

    Vec3 size{0, 0, 0};  // reference pixels; 0 takes the picture's or the text's size
    Vec3 anchor{0, 0, 0};
    Vec3 portraitOffset{0, 0, 0};  // moved by this in windows taller than wide
    Vec3 portraitSize{0, 0, 0};    // its size in windows taller than wide; 0 keeps `size`

    void fields(FieldVisitor& v) override {
        v("size", size);
        v("anchor", anchor);
        v("portraitOffset", portraitOffset);
        v("portraitSize", portraitSize);
    }
};

}  // namespace cs
