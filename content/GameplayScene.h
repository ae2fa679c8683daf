#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

// Builds the gameplay scene of an environment: the table-top arena, the controller with its
// panels, labels and controls, the camera and the sound sources.
void buildGameplayScene(Engine& engine, int environment);

}  // namespace cs::content
