/*
 * Checks that collider shapes have the right size, rest on floors and slide according to their
 * material. Shapes are dropped, scaled or pushed in a booted world, and the outcome is read from
 * the transform and from rays, so the simulated shape and the object's pose must agree. Expected
 * values follow from the shape's dimensions and plain mechanics.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::PhysicsTestWorld;

namespace {

enum class Shape { Box, Sphere, Capsule };

struct RestCase {
    const char* name;
    Shape shape;
    bool meshGround;
    float restY;  // centre height at rest on a floor at y = 0
};

// A floor of two triangles, 40 units across, at y = 0.
void addMeshFloor(PhysicsTestWorld& w) {
    auto floor = w.engine().createObject("Ground");
    // Both triangles are wound clockwise seen from above, so they share one facing. Keep the
    // winding the same when changing the indices.
    floor->addComponent<MeshCollider>()->setMesh(
        std::make_shared<std::vector<Vec3>>(
            std::vector<Vec3>{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}),
        std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
}

class Resting : public ::testing::TestWithParam<RestCase> {};

TEST_P(Resting, ShapesSettleOnTheFloor) {
    const RestCase& c = GetParam();
    PhysicsTestWorld w;
    w.boot();
    if (c.meshGround)
        addMeshFloor(w);
    else
        w.ground();
    Ref<GameObject> g;
    switch (c.shape) {
        case Shape::Box:
            g = w.box("Thing", {0, 2, 0}, {1, 2, 1});
            break;
        case Shape::Sphere:
            g = w.sphere("Thing", {0, 2, 0}, 0.75f);
            break;
        case Shape::Capsule:
            g = w.engine().createObject("Thing");
            g->transform().setPosition({0, 2, 0});
            // Without frozen rotation the capsule could tip over and come to rest on its side, at
            // 0.5 instead of 1.
            g->addComponent<PhysicsBody>()->setConstraints(FreezeRotation);
            g->addComponent<CapsuleCollider>();  // radius 0.5, height 2
            break;
    }
    w.seconds(2);
    // The rest height is half the shape's height: 2 / 2 = 1 for the box and the capsule, and the
    // radius 0.75 for the sphere.
    EXPECT_NEAR(g->transform().position().y, c.restY, 0.03f);
    // The ray comes from above and must meet the shape before the floor, which confirms that the
    // collider is where the transform says.
    auto hit = w.physics().raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, g);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Resting,
                         ::testing::Values(RestCase{"Box", Shape::Box, false, 1},
                                           RestCase{"Sphere", Shape::Sphere, false, 0.75f},
                                           RestCase{"Capsule", Shape::Capsule, false, 1},
                                           RestCase{"BoxOnMesh", Shape::Box, true, 1},
                                           RestCase{"SphereOnMesh", Shape::Sphere, true, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, ScaleSizesTheShape) {
    PhysicsTestWorld w;
    w.boot();
    auto wall = w.wall("Wall", {0, 0, 10}, Vec3::one());
    // The scale changes after the collider exists and must still take effect. The depth becomes 4,
    // so the near face moves from 9.5 to 10 - 2 = 8.
    wall->transform().setLocalScale({1, 1, 4});
    auto hit = w.physics().raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-3f);
}

// Slides a box along the floor at 5 units per second; returns how far it got.
float slide(const std::shared_ptr<PhysicsMaterial>& surface) {
    PhysicsTestWorld w;
    w.boot();
    // The material goes on the ground while the box keeps its default one, so the result depends
    // on how the two are combined.
    w.ground()->getComponent<BoxCollider>()->setMaterial(surface);
    auto box = w.box("Box", {0, 0.5f, 0});
    w.step();
    w.body(box)->setVelocity({5, 0, 0});
    w.seconds(2);
    return box->transform().position().x;
}

TEST(Shapes, FrictionFollowsTheStrongerCombineRule) {
    auto ice = std::make_shared<PhysicsMaterial>();
    ice->dynamicFriction = ice->staticFriction = 0;
    ice->frictionCombine = CombineRule::Minimum;  // beats the box's Average
    auto rubber = std::make_shared<PhysicsMaterial>();
    rubber->dynamicFriction = rubber->staticFriction = 1;
    rubber->frictionCombine = CombineRule::Maximum;
    // Without friction the box covers 5 * 2 = 10 units. An averaged friction would slow it below
    // the limit.
    EXPECT_GT(slide(ice), 9.5f) << "no friction: it keeps going";
    // With a friction of 1 it stops after v² / (2g) = 25 / 19.62, about 1.27 units.
    EXPECT_LT(slide(rubber), 1.5f);
}

}  // namespace
