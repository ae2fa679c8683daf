/*
 * Converts component by component, with quaternions in x, y, z, w order on both sides; pose swaps
 * its arguments because Bullet's transform takes rotation first.
 */
#include "platform/physics/BulletMath.h"

#include <btBulletDynamicsCommon.h>

namespace cs {

btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

Quat fromBt(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}

btTransform pose(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace cs
