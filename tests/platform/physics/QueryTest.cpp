/*
 * Checks the ray and sphere queries of the physics world. The tests place shapes at known spots
 * and query at once, without stepping, so new colliders must be findable as soon as they are
 * created. Results are compared by object, by distance and by order.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::PhysicsTestWorld;

namespace {

struct RayCase {
    float targetZ;
    bool hits;
};

class RayReach : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayReach, FiftyUnitRayFindsOnlyWhatIsInReach) {
    PhysicsTestWorld w;
    w.boot();
    auto target = w.wall("Target", {0, 0, GetParam().targetZ}, Vec3::one());
    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1}, 50);
    // Asserting on the presence of a hit first lets the missing case return below before `hit` is
    // dereferenced.
    ASSERT_EQ(hit.has_value(), GetParam().hits);
    if (!hit) return;
    EXPECT_EQ(hit->gameObject, target);
    EXPECT_EQ(hit->collider, target->getComponent<BoxCollider>());
    // The unit cube's near face is half a unit before its centre: 39.5 for a target at 40, within
    // reach, and 59.5 for one at 60, beyond the 50.
    EXPECT_NEAR(hit->distance, GetParam().targetZ - 0.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, GetParam().targetZ - 0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Queries, RayReach,
                         ::testing::Values(RayCase{40, true}, RayCase{60, false}));

TEST(Queries, RaysPassTriggersUnlessAskedAndCanIgnoreABody) {
    PhysicsTestWorld w;
    w.boot();
    auto car = w.box("Car", {0, 0, 0});
    w.body(car)->useGravity = false;
    auto zone = w.trigger("Zone", {0, 0, 10}, {2, 2, 2});
    auto wall = w.wall("Wall", {0, 0, 20}, Vec3::one());
    auto& physics = w.physics();

    // The ray starts inside the car, which is why the car is passed as the body to ignore. The
    // fourth argument decides whether the trigger at z = 10 answers or the ray goes on to the
    // wall.
    EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 50, true, w.body(car).get())->gameObject, zone);
    EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 50, false, w.body(car).get())->gameObject,
              wall);
    EXPECT_EQ(physics.raycast({0, 0, -5}, {0, 0, 1}, 50)->gameObject, car);
}

TEST(Queries, OverlapSphereListsCollidersInCreationOrder) {
    PhysicsTestWorld w;
    w.boot();
    auto a = w.box("A", {1, 0, 0});
    auto zone = w.trigger("Zone", {0, 0, 0}, {1, 1, 1});
    auto b = w.wall("B", {-1, 0, 0}, Vec3::one());
    w.wall("Far", {10, 0, 0}, Vec3::one());

    // The boxes at x = 1 and x = -1 reach to within 0.5 of the centre, while "Far" starts at 9.5.
    // A has a body and B is static, so the order follows creation and not kind.
    auto solid = w.physics().overlapSphere({0, 0, 0}, 1);
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_EQ(solid[0]->gameObject().name(), "A");
    EXPECT_EQ(solid[1]->gameObject().name(), "B");
    EXPECT_EQ(w.physics().overlapSphere({0, 0, 0}, 1, true).size(), 3u);
}

}  // namespace
