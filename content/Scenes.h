#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

// Registers the game's scenes by build index (0 the main menu, then one gameplay scene per
// row of the arena table) and the arenas' pictures.
void registerScenes(Engine& engine);

}  // namespace cs::content
