#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

struct Arena;

// Builds the gameplay scene of an arena: its table, the controller with its
// panels, labels and controls, the camera and the sound sources.
void buildGameplayScene(Engine& engine, const Arena& arena);

}  // namespace cs::content
