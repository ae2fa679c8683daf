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
};

}  // namespace cs
