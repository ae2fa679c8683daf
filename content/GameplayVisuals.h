#pragma once

#include "platform/core/Math.h"

namespace cs {
class Engine;
class GameObject;
}  // namespace cs

namespace cs::content {

// Car liveries beyond the six player cars (0..5 in garage order): computer team-mates and
// opponents, each in its team colour, their shape taken from the template's name.
inline constexpr int kFriendLivery = 6;
inline constexpr int kOpponentLivery = 7;

// The goal celebration's effects and the ball's trail, on the object of that name:
// "Confetti", "Sparks" and "Streamers" over the table, "BallTrail" behind the ball,
// "BoostFlame" out of a car's tail.
void addEffect(GameObject& effect);
// A touch stick's box, anchored to a window corner, and the knob on its base picture; it sets
// the two named axes and takes presses on the half of the window its corner is in.
void touchStick(Engine& engine, GameObject& stick, Vec3 anchor, const char* horizontalAxis,
                const char* verticalAxis);
// Puts the amount `label` shows beside a coin with a clear gap whatever its number of digits:
// after the coin (`after`) or before it. With `iconSize` the coin is a new picture at `at`
// (the label's own place moves beside it); otherwise the label's parent is the coin.
void coinAmount(Engine& engine, GameObject& label, Vec3 at, float iconSize, bool after);
// A loading cover over any window shape, with a spinner turning in the corner if asked.
void loadingCover(Engine& engine, GameObject& cover, bool spinner);
// The club room's look: felt, wooden cushions, netted goals, the table's frame and legs and
// the room round it.
void dressClubRoom(Engine& engine, GameObject& table);
// The menu's showroom round the garage turntable: floor, back wall and rug, the turntable's
// disc and the prop ball's look.
void buildShowroom(Engine& engine, GameObject& turntable, GameObject& menuBall);
// Body, cabin, wheels and trim under a car template's existing parts.
void dressCar(Engine& engine, GameObject& carTemplateRoot, int style);
void dressBall(Engine& engine, GameObject& ballTemplateRoot, int index);

}  // namespace cs::content
