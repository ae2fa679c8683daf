#pragma once

#include "game/arena/PortingStatus.h"

namespace cs {
class Collider;
}  // namespace cs

// What the arena's volumes need to know about whatever touched them.
namespace arena {

// The ball that a collider belongs to, or unset for anything else.
cs::Ref<PortingStatus> ballOf(cs::Collider& collider);
cs::Ref<PortingStatus> ballOf(cs::GameObject& object);
// Asks the gameplay controller to bring the player back, as after a goal: turn the car,
// hide the controls, relocate.
void relocateForBall();

}  // namespace arena
