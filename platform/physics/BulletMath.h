#pragma once

// Conversions between the engine's vectors and Bullet's, for the physics sources only. Bullet's
// types are forward-declared: the sources that call these include Bullet themselves.

#include "platform/core/Math.h"

class btVector3;
class btQuaternion;
class btTransform;

namespace cs {

btVector3 toBt(Vec3 v);
Vec3 fromBt(const btVector3& v);
btQuaternion toBt(Quat q);
// Normalised: Bullet's rotations drift off unit length over many steps.
Quat fromBt(const btQuaternion& q);
btTransform pose(Vec3 position, Quat rotation);

}  // namespace cs
