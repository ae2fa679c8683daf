#pragma once

#include <string>

#include "platform/core/Component.h"

namespace cs {

// Keeps its object at the window's edge, in the direction of the first object with
// `targetTag` whenever that object is out of view; hidden while it is in view or absent.
// Placed when the canvas is laid out for drawing, where the view is known.
class ScreenMarker : public Component {
    CS_COMPONENT(ScreenMarker)
public:
    std::string targetTag;
    float margin = 70;  // reference pixels between the marker's centre and the window edge

    void fields(FieldVisitor& v) override {
        v("targetTag", targetTag);
        v("margin", margin);
    }
};

}  // namespace cs
