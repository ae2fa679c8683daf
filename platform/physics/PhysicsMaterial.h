#pragma once

#include <memory>
#include <string>

namespace cs {

// How two touching surfaces mix their friction or bounciness: each pair uses the rule of the
// material with the higher rule value (Average < Minimum < Multiply < Maximum).
enum class CombineRule { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Friction and bounciness of a collider's surface. Shared: one material may serve many
// colliders, and changing it changes them all at the next step.
struct PhysicsMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    CombineRule frictionCombine = CombineRule::Average;
    CombineRule bounceCombine = CombineRule::Average;
};

using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial>;

}  // namespace cs
