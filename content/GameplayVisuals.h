#pragma once

namespace cs {
class Engine;
class GameObject;
}  // namespace cs

namespace cs::content {

// Car liveries beyond the six player cars (0..5 in garage order): computer team-mates and
// opponents, each in its team colour, their shape taken from the template's name.
inline constexpr int kFriendLivery = 6;
inline constexpr int kOpponentLivery = 7;

// Gives the built gameplay scene its effects and the interface's sizes and anchors.
void dressGameplayScene(Engine& engine);
// The club room's look: felt, wooden cushions, netted goals, the table's frame and legs and
// the room round it.
void dressClubRoom(Engine& engine);
// The menu's showroom round the garage turntable, its prop ball and the panels' sizes.
void dressMainMenuScene(Engine& engine);
// Body, cabin, wheels and trim under a car template's existing parts.
void dressCar(Engine& engine, GameObject& carTemplateRoot, int style);
void dressBall(Engine& engine, GameObject& ballTemplateRoot, int index);

}  // namespace cs::content
