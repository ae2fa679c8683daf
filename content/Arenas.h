#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace cs {
class Engine;
class GameObject;
}  // namespace cs

// The three tables, one per environment. Each builds its table (root "Table", goals and
// "Edges" inside), everything that brings a ball or a car back when it leaves, the room round
// it and its look, and returns the level templates its controller spawns.
namespace cs::content {

std::vector<Ref<GameObject>> buildClubRoom(Engine& e);  // environment 0
std::vector<Ref<GameObject>> buildPoolHall(Engine& e);  // environment 1
std::vector<Ref<GameObject>> buildArcade(Engine& e);    // environment 2

}  // namespace cs::content
