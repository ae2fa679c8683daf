/*
 * Groups one directional sun and two warm point lamps under a "Lighting" object. The sun also
 * carries the sky and ground colours and the limits of the shadow box.
 */
#include "content/Lighting.h"

#include "platform/core/Engine.h"
#include "platform/render/Light.h"

namespace cs::content {

void addLighting(Engine& e) {
    auto lighting = e.createObject("Lighting");
    auto sun = e.createObject("Sun", lighting.get())->addComponent<Light>();
    sun->type = LightType::Directional;
    sun->color = {0.95f, 0.86f, 0.72f, 1};
    sun->toLight = {-0.35f, 1.0f, -0.45f};
    sun->skyColor = {0.48f, 0.44f, 0.42f, 1};
    sun->groundColor = {0.3f, 0.22f, 0.16f, 1};
    sun->shadowDistance = 150;
    sun->shadowHalfWidth = 60, sun->shadowHalfHeight = 85;
    sun->shadowNear = 40, sun->shadowFar = 300;
    for (float z : {-30.0f, 30.0f}) {
        auto lamp = e.createObject("LampLight", lighting.get());
        // These match the pendant lamps dressTable draws, so move both together.
        lamp->transform().setPosition({0, 45, z});
        auto light = lamp->addComponent<Light>();
        light->type = LightType::Point;
        light->color = {0.28f, 0.2f, 0.12f, 1};
    }
}

}  // namespace cs::content
