#pragma once

namespace cs {
class Engine;
}

namespace cs::content {

// The scene's lights: the sun high over the table, its shadow box the table and a margin, and
// two warm lamps hanging above the table's ends.
void addLighting(Engine& engine);

}  // namespace cs::content
