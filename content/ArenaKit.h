#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsMaterial.h"

// Shared makings of the three tables. Every table keeps the same playing area, goals and
// heights, so the shared level templates (spawn points in the level object's frame) fit all.
namespace cs::content::arena {

// The pitch: felt from x = -32 to 32 and z = -52 to 52, goals 18 wide and 7 high beyond both
// ends.
constexpr float kHalfWidth = 32, kHalfLength = 52, kGoalHalfWidth = 14, kGoalHeight = 9,
                kGoalDepth = 8;
// The felt box runs under both goals.
constexpr float kFloorLength = 2 * (kHalfLength + kGoalDepth + 2);

// A box collider on a new object (solid unless made a trigger afterwards).
Ref<GameObject> box(Engine& e, GameObject* parent, const std::string& name, Vec3 center, Vec3 size,
                    const char* tag = nullptr, PhysicsMaterialRef material = {});
Ref<GameObject> trigger(Engine& e, GameObject* parent, const std::string& name, Vec3 center,
                        Vec3 size, const char* tag = nullptr);

PhysicsMaterialRef feltSurface();
PhysicsMaterialRef woodBorder(float bounciness = 0.5f);

// Both goals: end walls beside each mouth up to `wallHeight` (stopping `endWallGap` short of
// the corner), the lintel above the mouth when the walls stand taller than it, the net's back,
// sides and roof, and the scoring volume inside.
void buildGoals(Engine& e, GameObject& table, float wallHeight, const PhysicsMaterialRef& wood,
                float endWallGap = 0);

// A catch-all below the whole room: any ball or car that has left the table some other way
// ends here and is put back.
void buildFarOutCatch(Engine& e, float y);

}  // namespace cs::content::arena
