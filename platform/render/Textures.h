#pragma once

#include <string_view>

#include "platform/ui/RgbaImage.h"

namespace cs {

// The scene's textures, painted in code: the pitches with their markings ("felt", "felt-blue",
// "felt-claret"; pool cloth "cloth-green", "cloth-blue", "cloth-red"; arcade decks
// "neon-cyan", "neon-magenta", "neon-lime"), timber ("wood", "wood-walnut", "wood-oak",
// "wood-mahogany", "wood-rosewood", "wood-ebony"), rails "metal-red", "metal-yellow",
// "metal-blue", "arcade-carpet", "planks", "plaster", "net", "ball0", "ball1", "tyre".
// Unknown names give a plain white pixel.
RgbaImage makeTexture(std::string_view name);

}  // namespace cs
