/*
 * Checks the simulation as a whole: repeatable results, bounce, fast bodies against thin walls,
 * and components used without a physics world. Scenes are either built by a callback before boot
 * or assembled afterwards, then run for a fixed number of steps. State is compared through a hash
 * where every bit matters, and through positions and velocities with margins elsewhere.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::PhysicsShapes;
using cs::test::PhysicsTestWorld;

namespace {

// A walled pitch with a scramble of boxes and balls thrown about.
void buildScramble(Engine& e) {
    PhysicsShapes::ground(e);
    // The walls are 1 thick and centred 10.5 out, so the pitch inside is 20 by 20. Their length of
    // 22 closes the corners.
    PhysicsShapes::wall(e, "WallE", {10.5f, 2, 0}, {1, 4, 22});
    PhysicsShapes::wall(e, "WallW", {-10.5f, 2, 0}, {1, 4, 22});
    PhysicsShapes::wall(e, "WallN", {0, 2, 10.5f}, {22, 4, 1});
    PhysicsShapes::wall(e, "WallS", {0, 2, -10.5f}, {22, 4, 1});
    for (int i = 0; i < 12; ++i) {
        // Everything derives from `i`, with no random numbers, so that runs can be compared. For i
        // = 7 this gives a box at (4.5, 2.5, 0) with velocity (0, 3, -3). Columns are 3 apart and
        // layers 1.5, which keeps the shapes from overlapping at the start.
        Vec3 at{static_cast<float>(i % 4) * 3 - 4.5f, 1 + static_cast<float>(i / 4) * 1.5f,
                static_cast<float>(i % 3) * 2 - 2};
        auto g = i % 2 ? PhysicsShapes::box(e, "Box", at) : PhysicsShapes::sphere(e, "Ball", at);
        auto body = g->getComponent<PhysicsBody>();
        body->setVelocity({static_cast<float>(i % 5) * 4 - 8, 3, static_cast<float>(i % 7) - 3});
        body->setAngularVelocity({0, static_cast<float>(i), 0});
    }
}

uint64_t runScramble(uint64_t* start = nullptr) {
    PhysicsTestWorld w(buildScramble);
    w.boot();
    // Taken after boot but before the first step, so it describes the untouched scene.
    if (start) *start = w.physics().stateHash();
    w.seconds(3);
    return w.physics().stateHash();
}

TEST(Simulation, IdenticalRunsEndBitIdentical) {
    uint64_t start = 0;
    uint64_t first = runScramble(&start);
    EXPECT_EQ(runScramble(), first);
    // Guards against a trivial pass: two runs in which nothing happened would have equal hashes
    // too.
    EXPECT_NE(first, start) << "the scramble moved";
}

// Drops the ball from y = 5 onto the ground; returns the top of its first rebound.
float reboundHeight(PhysicsTestWorld& w, const Ref<GameObject>& ball) {
    auto body = w.body(ball);
    // Position and velocity are both reset, so the same ball can be dropped repeatedly with
    // different materials.
    ball->transform().setPosition({0, 5, 0});
    body->setVelocity({});
    bool fell = false;
    float top = 0;
    for (int i = 0; i < 180; ++i) {
        w.step();
        float vy = body->velocity().y;
        // The ball starts at rest, where `vy >= 0` would already hold. Waiting for a real fall
        // keeps the starting height of 5 from being taken for the rebound.
        if (vy < -1) fell = true;
        if (fell && vy >= 0) top = std::max(top, ball->transform().position().y);
        // A second fall ends the measurement. A ball that stays down never gets here and uses up
        // the 180 steps, three seconds in all.
        if (fell && top > 0 && vy < -1) break;
    }
    return top;
}

TEST(Simulation, SwappingTheMaterialChangesTheBounce) {
    PhysicsTestWorld w;
    w.boot();
    w.ground();
    auto ball = w.sphere("Ball", {0, 5, 0});
    auto collider = ball->getComponent<SphereCollider>();
    auto bouncy = std::make_shared<PhysicsMaterial>();
    bouncy->bounciness = 0.9f;
    bouncy->bounceCombine = CombineRule::Maximum;
    auto dead = std::make_shared<PhysicsMaterial>();
    dead->bounceCombine = CombineRule::Minimum;

    collider->setMaterial(bouncy);
    // The ball's centre falls 4.5 units, and a bounce of 0.9 returns about 0.81 of that, so the
    // top is near 4.1.
    EXPECT_GT(reboundHeight(w, ball), 3.0f);
    collider->setMaterial(dead);
    // A ball at rest has its centre at 0.5, so 0.7 leaves room for hardly any bounce.
    EXPECT_LT(reboundHeight(w, ball), 0.7f);
    // Changing a shared material changes its colliders too.
    dead->bounciness = 0.9f;
    dead->bounceCombine = CombineRule::Maximum;
    EXPECT_GT(reboundHeight(w, ball), 3.0f);
}

struct ShotCase {
    float speed;
    float radius;
};

class NoTunnelling : public ::testing::TestWithParam<ShotCase> {};

TEST_P(NoTunnelling, FastBallStopsAtAThinWallAndKeepsItsBounce) {
    const ShotCase& c = GetParam();
    PhysicsTestWorld w;
    w.boot();
    auto wall = w.wall("Wall", {20, 0, 0}, {0.5f, 10, 10});
    auto ball = w.sphere("Ball", {1.5f, 0, 0}, c.radius);
    auto bouncy = std::make_shared<PhysicsMaterial>();
    bouncy->bounciness = 1;
    bouncy->bounceCombine = CombineRule::Maximum;
    ball->getComponent<SphereCollider>()->setMaterial(bouncy);
    auto body = w.body(ball);
    body->useGravity = false;
    // At 200 units per second the ball moves 3.3 units per step, far more than the wall's 0.5, so
    // checking positions at step ends alone would miss the wall.
    body->continuousCollision = true;
    body->setVelocity({c.speed, 0, 0});
    for (int i = 0; i < 60; ++i) {
        w.step();
        // The wall's near face is at 19.75. Checking after each step catches a ball that passes
        // through even if it came back later.
        ASSERT_LT(ball->transform().position().x, 20 - 0.25f) << "through the wall at step " << i;
    }
    EXPECT_LT(body->velocity().x, -0.8f * c.speed) << "it came back";
}

INSTANTIATE_TEST_SUITE_P(Simulation, NoTunnelling,
                         ::testing::Values(ShotCase{200, 0.5f}, ShotCase{200, 1.5f},
                                           ShotCase{90, 0.5f}, ShotCase{400, 0.5f}));

TEST(Simulation, ComponentsWithoutAWorldLogOnceAndDoNothing) {
    LogCapture capture;
    // A plain TestWorld has no physics world, which is the condition under test. The capture above
    // must exist before it boots.
    test::TestWorld w([](Engine& e) {
        PhysicsShapes::box(e, "A", {0, 0, 0});
        PhysicsShapes::sphere(e, "B", {0, 3, 0});
    });
    w.boot();
    w.seconds(1);
    // Two objects with bodies and colliders together produce one error, not one per component.
    EXPECT_EQ(capture.count(Subsystem::Physics, LogLevel::Error), 1);
    EXPECT_EQ(w.engine().find("A")->transform().position(), Vec3::zero());
}

}  // namespace
