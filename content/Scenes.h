#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

// Registers the game's scenes by build index: 0 the main menu, 1-3 the three environments.
void registerScenes(Engine& engine);

}  // namespace cs::content
