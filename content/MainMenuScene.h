#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

// Builds the main menu: the coin bank and sound manager, the menu panels, the garage with its
// turntable of cars, settings, the daily reward and the loading overlay.
void buildMainMenuScene(Engine& engine);

}  // namespace cs::content
