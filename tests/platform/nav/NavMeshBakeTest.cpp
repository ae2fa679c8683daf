/*
 * Checks which scene geometry ends up in the navigation mesh that is baked when a scene loads.
 * Each case gives NavTestWorld a function that builds a scene, boots it, then asks whether there
 * is a mesh and where its nearest point lies. Solid colliders that stay put shape the mesh, while
 * triggers, switched-off colliders and those on agents or physics bodies are left out of it.
 * Further cases cover mesh colliders, steep ramps and the change of mesh from one scene to the
 * next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/support/NavTestWorld.h"

using namespace cs;
using cs::test::NavTestWorld;

namespace {

// A new kind needs a case in addObstacle, which builds it, and a row in the suite below, which
// says whether it blocks.
enum class Obstacle {
    Box,
    TurnedScaledBox,
    Sphere,
    Capsule,
    Trigger,
    InactiveObject,
    DisabledCollider,
    AgentsOwnCollider,
    BodysCollider,
    NotNavigationGround,
};

struct ObstacleCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    Obstacle obstacle;
    bool blocks;
};

// Each obstacle stands 2 units across on the ground's centre.
void addObstacle(Engine& e, Obstacle kind) {
    auto go = e.createObject("Obstacle");
    // With its centre at height 1, a box 2 high reaches from 0 to 2.
    go->transform().setPosition({0, 1, 0});
    switch (kind) {
        case Obstacle::Box:
            go->addComponent<BoxCollider>()->size = {2, 2, 2};
            break;
        case Obstacle::TurnedScaledBox:
            // Here the collider keeps its default size, and the 2 units come from the object's
            // scale. This shows that the bake applies the object's rotation and scale as well as
            // the collider's own size.
            go->transform().setRotation(Quat::euler(0, 45, 0));
            go->transform().setLocalScale({2, 2, 2});
            go->addComponent<BoxCollider>();
            break;
        case Obstacle::Sphere:
            go->addComponent<SphereCollider>()->radius = 1;
            break;
        case Obstacle::Capsule:
            go->addComponent<CapsuleCollider>()->radius = 1;
            break;
        case Obstacle::Trigger: {
            auto box = go->addComponent<BoxCollider>();
            box->size = {2, 2, 2};
            box->isTrigger = true;
            break;
        }
        case Obstacle::InactiveObject:
            go->addComponent<BoxCollider>()->size = {2, 2, 2};
            go->setActive(false);
            break;
        case Obstacle::DisabledCollider: {
            auto box = go->addComponent<BoxCollider>();
            box->size = {2, 2, 2};
            box->setEnabled(false);
            break;
        }
        case Obstacle::AgentsOwnCollider:
            go->addComponent<BoxCollider>()->size = {2, 2, 2};
            // The agent sits on the same object as the box. If that box cut the mesh, an agent
            // would stand in a hole of its own making.
            go->addComponent<NavAgent>();
            break;
        case Obstacle::NotNavigationGround: {
            auto box = go->addComponent<BoxCollider>();
            box->size = {2, 2, 2};
            // The box stays solid and enabled; this flag alone keeps it out of the bake.
            box->navigationGround = false;
            break;
        }
        case Obstacle::BodysCollider:
            go->addComponent<BoxCollider>()->size = {2, 2, 2};
            // Even a kinematic body takes its collider out of the static geometry.
            go->addComponent<PhysicsBody>()->isKinematic = true;
            break;
    }
}

class StaticGeometry : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(StaticGeometry, CutsTheMeshOnlyWhenSolidAndStatic) {
    NavTestWorld world([](Engine& e) {
        NavTestWorld::ground(e);
        addObstacle(e, GetParam().obstacle);
    });
    world.boot();
    ASSERT_TRUE(world.nav().hasMesh());
    // A blocking box leaves its nearest free point about 1 + 2 = 3 units from the centre, so a
    // search radius of 8 finds a point in either case. An empty result would mean there is no mesh
    // nearby.
    auto p = world.nav().nearestPoint({0, 0, 0}, 8);
    ASSERT_TRUE(p);
    // A 2-unit obstacle with the mesh kept 2 units clear of it leaves nothing within 3.
    if (GetParam().blocks)
        EXPECT_GT(distance(*p, {0, 0, 0}), 2.9f);
    else
        EXPECT_LT(distance(*p, {0, 0, 0}), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, StaticGeometry,
    ::testing::Values(ObstacleCase{"Box", Obstacle::Box, true},
                      ObstacleCase{"TurnedScaledBox", Obstacle::TurnedScaledBox, true},
                      ObstacleCase{"Sphere", Obstacle::Sphere, true},
                      ObstacleCase{"Capsule", Obstacle::Capsule, true},
                      ObstacleCase{"Trigger", Obstacle::Trigger, false},
                      ObstacleCase{"InactiveObject", Obstacle::InactiveObject, false},
                      ObstacleCase{"DisabledCollider", Obstacle::DisabledCollider, false},
                      ObstacleCase{"AgentsOwnCollider", Obstacle::AgentsOwnCollider, false},
                      ObstacleCase{"BodysCollider", Obstacle::BodysCollider, false},
                      ObstacleCase{"NotNavigationGround", Obstacle::NotNavigationGround, false}),
    [](const auto& info) { return info.param.name; });

TEST(NavMesh, SceneWithoutStaticGeometryHasNone) {
    NavTestWorld world([](Engine& e) {
        auto trigger = NavTestWorld::ground(e);
        // The ground is the scene's one collider, so turning it into a trigger leaves nothing to
        // bake.
        trigger->getComponent<BoxCollider>()->isTrigger = true;
    });
    // Starts before the boot so that it also catches anything the bake logs: a scene with no mesh
    // is normal and has to stay silent.
    LogCapture log;
    world.boot();
    world.frames(10);
    EXPECT_FALSE(world.nav().hasMesh());
    EXPECT_FALSE(world.nav().nearestPoint({0, 0, 0}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(NavMesh, MeshColliderGroundIsWalkable) {
    NavTestWorld world([](Engine& e) {
        auto mesh = e.createObject("Ground")->addComponent<MeshCollider>();
        mesh->vertices = std::make_shared<std::vector<Vec3>>(
            std::vector<Vec3>{{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}});
        // Clockwise seen from above.
        mesh->indices =
            std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0, 3, 2, 0, 2, 1});
    });
    world.boot();
    // The query starts 1 unit above the surface, and the answer has to come down to height 0.
    auto p = world.nav().nearestPoint({3, 1, -4});
    ASSERT_TRUE(p);
    EXPECT_LT(distance(*p, {3, 0, -4}), 0.3f);
    // The ground ends at x = 20, which is 20 units from this point and well beyond the radius of
    // 5.
    EXPECT_FALSE(world.nav().nearestPoint({40, 0, 0}, 5)) << "beyond the search radius";
}

TEST(NavMesh, EachSceneLoadBakesItsOwnMesh) {
    NavTestWorld world([](Engine& e) {
        NavTestWorld::ground(e);
        NavTestWorld::agent(e, {0, 0, 0})->setDestination({10, 0, 0});
    });
    // Declared outside the scene function, which fills it by reference when scene 1 is built.
    Ref<NavAgent> agent;
    world.engine().registerScene({1, "Elsewhere", [&](Engine& e) {
                                      // This ground covers x from 80 to 120, so the origin is 80
                                      // units away from it and can't be mistaken for part of the
                                      // new mesh.
                                      NavTestWorld::box(e, "Ground", {100, -0.5f, 0}, {40, 1, 40});
                                      agent = NavTestWorld::agent(e, {95, 0, 0});
                                  }});
    world.engine().registerScene({2, "Empty", [](Engine&) {}});
    world.boot();
    // Gets the first scene's agent on its way, so the change of scene comes in the middle of a
    // walk.
    world.seconds(0.5);

    world.engine().loadScene(1);
    world.frames(1);
    EXPECT_FALSE(world.nav().nearestPoint({0, 0, 0})) << "the first scene's mesh is gone";
    EXPECT_EQ(agent->transform().position(), (Vec3{95, 0, 0}));
    agent->setDestination({110, 0, 5});
    // The way is 15 along x and 5 along z, about 15.8 units, so the agent has to average about 3
    // units a second to end within 1 of its goal.
    world.seconds(5);
    EXPECT_LT(distance(agent->transform().position(), {110, 0, 5}), 1.0f);

    world.engine().loadScene(2);
    world.frames(1);
    EXPECT_FALSE(world.nav().hasMesh());
}

struct SlopeCase {
    float degrees;
    bool walkable;
};

class Slope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(Slope, IsWalkableUpTo45Degrees) {
    NavTestWorld world([](Engine& e) {
        // The ramp is the whole scene, so having a mesh at all means that its slope was accepted.
        // At 60 degrees the box's end face leans by just 30, but it is 1 unit deep and is expected
        // to give no mesh either.
        NavTestWorld::box(e, "Ramp", {0, 0, 0}, {12, 1, 20}, Quat::euler(GetParam().degrees, 0, 0));
    });
    world.boot();
    EXPECT_EQ(world.nav().hasMesh(), GetParam().walkable);
}

INSTANTIATE_TEST_SUITE_P(Ramps, Slope,
                         ::testing::Values(SlopeCase{30, true}, SlopeCase{42, true},
                                           SlopeCase{60, false}));

}  // namespace
