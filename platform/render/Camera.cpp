/*
 * Finds the main camera and widens its vertical view for narrow windows.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace cs {

Ref<Camera> Camera::main(Engine& engine) {
    for (const auto& g : engine.findAllWithTag("MainCamera"))
        if (auto c = g->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return {};
}

float Camera::fieldOfViewAt(float aspect) const {
    constexpr float kNarrowest = 4.0f / 3.0f;
    if (aspect >= kNarrowest || aspect <= 0) return fieldOfView;
    // Keeps the width seen at 4:3: 60 degrees at aspect 0.5 becomes about 114. The cap of 150
    // stops very thin windows from nearing 180.
    float across = std::tan(fieldOfView * kDegToRad / 2) * kNarrowest;
    return std::min(150.0f, 2 * std::atan(across / aspect) * kRadToDeg);
}

}  // namespace cs
