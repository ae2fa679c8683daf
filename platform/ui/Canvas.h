#pragma once

#include "platform/core/Component.h"

namespace cs {

// How a canvas is drawn: on top of everything, or by the scene camera at a distance so 3D
// objects in front of it show over it.
enum class CanvasMode { Overlay, CameraSpace };

class Canvas : public Component {
    CS_COMPONENT(Canvas)
public:
    CanvasMode mode = CanvasMode::Overlay;
    float planeDistance = 60;  // camera-space distance
    // Reference pixels at the top kept clear for something drawn over this canvas (a banner
    // ad): elements anchored to the top edge move down by it.
    float topInset = 0;

    void fields(FieldVisitor& v) override {
        bool cameraSpace = mode == CanvasMode::CameraSpace;
        v("cameraSpace", cameraSpace);
        mode = cameraSpace ? CanvasMode::CameraSpace : CanvasMode::Overlay;
        v("planeDistance", planeDistance);
        v("topInset", topInset);
    }
};

}  // namespace cs
