#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace cs {

class PhysicsBody;
class Collider;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // pointing from the other object towards this one
    float separation = 0;
};

// What collision-enter tells one side about the other.
struct Collision {
    Ref<GameObject> gameObject;  // the other object (the one carrying its body, if any)
    Ref<PhysicsBody> body;       // the other body; unset for a static collider
    Ref<Collider> collider;      // the other collider
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;
};

struct RaycastHit {
    Ref<GameObject> gameObject;
    Ref<Collider> collider;
    Ref<PhysicsBody> body;  // the body the collider is part of; none for a static collider
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

}  // namespace cs
