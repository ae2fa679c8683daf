#pragma once

#include <string_view>

#include "platform/ui/RgbaImage.h"

namespace cs {

// The scene's textures, painted in code: "felt" (the pitch with its markings), "wood",
// "planks", "plaster", "net", "ball0", "ball1", "tyre", "lampshade". Unknown names give a
// plain white pixel.
RgbaImage makeTexture(std::string_view name);

}  // namespace cs
