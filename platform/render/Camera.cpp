#include "platform/render/Camera.h"

#include "platform/core/Engine.h"

namespace cs {

Ref<Camera> Camera::main(Engine& engine) {
    for (const auto& g : engine.findAllWithTag("MainCamera"))
        if (auto c = g->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return {};
}

}  // namespace cs
