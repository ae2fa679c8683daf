#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace cs {

// Turns its object about the vertical at a steady rate (a garage turntable, a menu prop).
class Spinner : public Component {
    CS_COMPONENT(Spinner)
public:
    float degreesPerSecond = 30;
    void fields(FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }

protected:
    void onUpdate() override {
        transform().setLocalRotation(
            Quat::angleAxis(degreesPerSecond * engine().deltaTime(), Vec3::up()) *
            transform().localRotation());
    }
};

}  // namespace cs
