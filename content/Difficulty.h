#pragma once

#include <span>

#include "game/level/Difficulty.h"

namespace cs::content {

// The difficulty table: one row per level index, every skill and stat of the computer cars of
// both sides. The level model, the coach and the car templates all read it from here.
std::span<const DifficultyRow> difficultyTable();

}  // namespace cs::content
