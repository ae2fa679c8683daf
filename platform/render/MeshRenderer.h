#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace cs {

// Draws a mesh at its object's transform with a shared material.
class MeshRenderer : public Component {
    CS_COMPONENT(MeshRenderer)
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool visible = true;

    void fields(FieldVisitor& v) override {
        v("castShadows", castShadows);
        v("visible", visible);
    }
};

}  // namespace cs
