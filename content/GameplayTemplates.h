#pragma once

#include <span>
#include <vector>

#include "game/level/Difficulty.h"
#include "platform/core/Engine.h"

namespace cs::content {

// The level templates of the gameplay scenes, in level-index order: 0 free kick, 1 and 2
// versus, 3 free kick on the clock, 4 and 5 versus. Built once per run and shared by every
// scene load, so changes the game makes to them (the opposing cars' difficulty) last the run.
std::vector<Ref<GameObject>> levelTemplates(Engine& engine);
// The same built from another difficulty table, one row per level (tests); whichever call
// comes first in a run builds the templates that every later one returns.
std::vector<Ref<GameObject>> levelTemplates(Engine& engine, std::span<const DifficultyRow> table);

// The six player cars in garage order, shared by every level.
std::vector<Ref<GameObject>> playerCarTemplates(Engine& engine);

inline constexpr int kPlayerCarCount = 6;
inline constexpr float kBallRadius = 2.5f;

}  // namespace cs::content
