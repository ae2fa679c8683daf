/*
 * Checks the physics world's raycast and sphere overlap queries against positions worked out by
 * hand. Each test boots a small world, places colliders and queries at once without stepping the
 * simulation, so the answers must reflect the objects as just placed. The two parameterised suites
 * cover reach and surface geometry; the plain tests cover triggers, the ignored body and the order
 * of results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// Distance is measured to the surface, not the centre. The unit wall at z 40 has its near face at
// 39.5, within the 50 units; the one at 60 starts at 59.5 and is missed.
TEST_P(RayReach, FiftyUnitRayFindsOnlyWhatIsInReach) {
    PhysicsTestWorld w;
    w.boot();
    auto target = w.wall("Target", {0, 0, GetParam().targetZ}, Vec3::one());
    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_EQ(hit.has_value(), GetParam().hits);
    if (!hit) return;
    EXPECT_EQ(hit->gameObject, target);
    EXPECT_EQ(hit->collider, target->getComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, GetParam().targetZ - 0.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, GetParam().targetZ - 0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Queries, RayReach,
                         ::testing::Values(RayCase{40, true}, RayCase{60, false}));

struct ShapeRayCase {
    const char* name;
    bool sphere;  // else a static box of size 2, turned by `turn` degrees about y
    float turn;
    Vec3 origin, direction;
    float distance;  // where the ray meets the surface; negative: a miss
    Vec3 normal;
};

class RayAgainstShape : public ::testing::TestWithParam<ShapeRayCase> {};

TEST_P(RayAgainstShape, MeetsTheSurfaceWhereGeometrySays) {
    const ShapeRayCase& c = GetParam();
    PhysicsTestWorld w;
    w.boot();
    auto target =
        c.sphere ? w.sphere("Target", {0, 0, 0}, 1, 0) : w.wall("Target", {0, 0, 0}, {2, 2, 2});
    // The turn comes after the collider exists and no step follows, so the query has to use the
    // transform as it stands now.
    target->transform().setRotation(Quat::euler(0, c.turn, 0));
    auto hit = w.physics().raycast(c.origin, c.direction, 20);
    // A negative expected distance stands for a miss, so one comparison covers both kinds of case.
    ASSERT_EQ(hit.has_value(), c.distance >= 0);
    if (!hit) return;
    EXPECT_EQ(hit->gameObject, target);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-3f);
}

// Serves twice: as the length of the direction (1, 0, 1), and as the distance from the centre of a
// size 2 box to its upright edges.
const float kDiagonal = std::sqrt(2.0f);

// BoxSideAtAnAngle passes an unnormalised direction: x goes from -5 to -1 in 4 steps of length
// 1.414, so the distance must be 5.657, not 4. For TurnedBoxFace the edge points at the ray; at x
// 0.3 the face lies at z -(1.414 - 0.3) = -1.114, giving 3.886. SphereOffCentre meets the unit
// sphere at x 0.6, where z is -0.8, so it travels 4.2.
INSTANTIATE_TEST_SUITE_P(
    Queries, RayAgainstShape,
    ::testing::Values(
        ShapeRayCase{"BoxFace", false, 0, {0, 5, 0}, {0, -1, 0}, 4, {0, 1, 0}},
        ShapeRayCase{
            "BoxSideAtAnAngle", false, 0, {-5, 0, -4.5f}, {1, 0, 1}, 4 * kDiagonal, {-1, 0, 0}},
        ShapeRayCase{"TurnedBoxFace",
                     false,
                     45,
                     {0.3f, 0, -5},
                     {0, 0, 1},
                     5 - (kDiagonal - 0.3f),
                     {0.7071f, 0, -0.7071f}},
        ShapeRayCase{"BoxMissedBeside", false, 0, {1.5f, 5, 0}, {0, -1, 0}, -1, {}},
        ShapeRayCase{"SphereStraightOn", true, 0, {0, 0, -5}, {0, 0, 1}, 4, {0, 0, -1}},
        ShapeRayCase{
            "SphereOffCentre", true, 0, {0.6f, 0, -5}, {0, 0, 1}, 5 - 0.8f, {0.6f, 0, -0.8f}},
        ShapeRayCase{"SphereMissedBeside", true, 0, {1.2f, 0, -5}, {0, 0, 1}, -1, {}},
        ShapeRayCase{"SphereBehindTheStart", true, 0, {0, 0, 5}, {0, 0, 1}, -1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Queries, RaysPassTriggersUnlessAskedAndCanIgnoreABody) {
    PhysicsTestWorld w;
    w.boot();
    auto car = w.box("Car", {0, 0, 0});
    w.body(car)->useGravity = false;
    auto zone = w.trigger("Zone", {0, 0, 10}, {2, 2, 2});
    auto wall = w.wall("Wall", {0, 0, 20}, Vec3::one());
    auto& physics = w.physics();

    // The ray starts at the car's own centre, so the car's body is passed as the one to ignore.
    // Asking for triggers then finds the zone at z 10; refusing them lets the ray go on to the
    // wall at 20.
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

    // The zone was created between A and B, so leaving it out must not disturb their order. Asking
    // for triggers adds it, making three.
    auto solid = w.physics().overlapSphere({0, 0, 0}, 1);
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_EQ(solid[0]->gameObject().name(), "A");
    EXPECT_EQ(solid[1]->gameObject().name(), "B");
    EXPECT_EQ(w.physics().overlapSphere({0, 0, 0}, 1, true).size(), 3u);
}

}  // namespace
