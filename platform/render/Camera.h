#pragma once

#include "platform/core/Component.h"

namespace cs {

// A view into the scene. The first enabled camera on an object tagged "MainCamera" is the main
// camera.
class Camera : public Component {
    CS_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;

    void fields(FieldVisitor& v) override {
        v("fieldOfView", fieldOfView);
        v("nearPlane", nearPlane);
        v("farPlane", farPlane);
    }

    static Ref<Camera> main(Engine& engine);
    // The vertical field of view drawn at a width-to-height ratio: a window narrower than 4:3
    // (portrait) opens it up so the view is never narrower across than at 4:3.
    float fieldOfViewAt(float aspect) const;
};

}  // namespace cs
