#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"

namespace cs {

// How a surface looks: a tint times a main texture the renderer makes in code by name
// ("felt", "wood", "ball", "net", ... or empty for plain white).
struct Material {
    Color color = Color::white();
    std::string texture;
    float specular = 0.2f;  // 0 matte .. 1 glossy
    bool unlit = false;     // lamp shades and other things that glow
    bool cutout = false;    // texture alpha below one half is a hole (nets)

    static std::shared_ptr<Material> make(Color c, std::string texture = {},
                                          float specular = 0.2f) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->texture = std::move(texture);
        m->specular = specular;
        return m;
    }
};

}  // namespace cs
