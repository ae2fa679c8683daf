/*
 * Checks how a physics body answers to forces, constraints, kinematic moves and its speed limit.
 * Each test boots an empty PhysicsTestWorld, adds shapes, fetches their bodies with `w.body()`,
 * and then advances time with `step()` or `seconds()`. Requests made on a body are judged after
 * stepping, through the body's velocity or the object's transform. Gravity is turned off where
 * falling would disturb the measured value.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/PhysicsTestWorld.h"

using namespace cs;
using cs::test::PhysicsTestWorld;

namespace {

struct PushCase {
    const char* name;
    ForceMode mode;
    // The unit depends on `mode`: an impulse, a change of speed, a force or an acceleration.
    float amount;
    float mass;
    float speed;  // after one step
};

class ForceModes : public ::testing::TestWithParam<PushCase> {};

TEST_P(ForceModes, OneStepGivesTheExpectedSpeed) {
    const PushCase& c = GetParam();
    PhysicsTestWorld w;
    w.boot();
    auto body = w.body(w.sphere("Ball", {0, 0, 0}, 0.5f, c.mass));
    // With gravity on, one step would add about 0.16 units per second downwards and spoil the
    // comparison of `speed()`.
    body->useGravity = false;
    w.step();
    body->addForce({c.amount, 0, 0}, c.mode);
    w.step();
    EXPECT_NEAR(body->speed(), c.speed, 1e-3f);
    EXPECT_NEAR(body->velocity().x, c.speed, 1e-3f);
}

// A step lasts 1/60 s. Impulse divides by mass (12 / 2 = 6) and VelocityChange ignores it. Force
// acts for the step and divides by mass (720 / 60 / 1 = 12), while Acceleration ignores mass (720
// / 60 = 12).
INSTANTIATE_TEST_SUITE_P(
    PhysicsBody, ForceModes,
    ::testing::Values(PushCase{"Impulse", ForceMode::Impulse, 12, 1, 12},
                      PushCase{"ImpulseOnHeavy", ForceMode::Impulse, 12, 2, 6},
                      PushCase{"VelocityChange", ForceMode::VelocityChange, 12, 2, 12},
                      PushCase{"ForceForOneStep", ForceMode::Force, 720, 1, 12},
                      PushCase{"Acceleration", ForceMode::Acceleration, 720, 2, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, FrozenRotationHoldsUnderAGlancingHitAndRollsOnceCleared) {
    PhysicsTestWorld w;
    w.boot();
    w.ground();
    auto ball = w.sphere("Ball", {0, 0.5f, 0});
    auto body = w.body(ball);
    body->setConstraints(FreezeRotation);
    auto hammer = w.box("Hammer", {-3, 0.5f, 0.45f});
    w.body(hammer)->setVelocity({12, 0, 0});
    w.seconds(1);

    EXPECT_GT(ball->transform().position().x, 0.2f) << "the hit moved the ball";
    // Compared without tolerance: a frozen rotation must not drift at all, even though the ball is
    // pushed along the ground.
    EXPECT_EQ(ball->transform().rotation(), Quat::identity());
    EXPECT_EQ(body->angularVelocity(), Vec3::zero());

    body->setConstraints(ConstraintNone);
    body->setVelocity({6, 0, 0});
    w.seconds(0.5);
    EXPECT_GT(body->angularVelocity().length(), 1.0f);
    EXPECT_GT(angleBetween(ball->transform().rotation(), Quat::identity()), 30.0f);
}

TEST(PhysicsBody, KinematicBodyStaysUnderAHitAndMovesOnceReleased) {
    PhysicsTestWorld w;
    w.boot();
    auto block = w.box("Block", {0, 0, 0});
    auto blockBody = w.body(block);
    blockBody->setKinematic(true);
    auto ball = w.sphere("Ball", {-3, 0, 0});
    w.body(ball)->useGravity = false;
    w.body(ball)->setVelocity({10, 0, 0});
    w.seconds(1);

    // Gravity is still enabled on the block and nothing lies beneath it, so staying at zero shows
    // that a kinematic body ignores both gravity and the hit.
    EXPECT_EQ(block->transform().position(), Vec3::zero());
    EXPECT_LT(ball->transform().position().x, -0.9f) << "the ball bounced off";

    blockBody->setKinematic(false);
    // Half a second of free fall covers about 1.2 units, well past the 0.5 asked for.
    w.seconds(0.5);
    EXPECT_LT(block->transform().position().y, -0.5f) << "released, it falls";
}

TEST(PhysicsBody, KinematicMoveCarriesWhatIsInTheWay) {
    PhysicsTestWorld w;
    w.boot();
    auto pusher = w.box("Pusher", {0, 0, 0});
    w.body(pusher)->setKinematic(true);
    auto crate = w.box("Crate", {1.5f, 0, 0});
    w.body(crate)->useGravity = false;
    for (int i = 1; i <= 30; ++i) {
        // The target is an absolute position that advances 0.1 per step. After about 5 steps the
        // pusher closes the 0.5-unit gap and pushes the crate from then on.
        w.body(pusher)->movePosition({i * 0.1f, 0, 0});
        w.step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-5f);
    // The pusher's front ends at 3.5, which puts the crate's centre near 4.0; the 0.1 below that
    // allows for slight overlap.
    EXPECT_GT(crate->transform().position().x, 3.9f);
}

TEST(PhysicsBody, SpeedIsClampedToMaxSpeed) {
    PhysicsTestWorld w;
    w.boot();
    auto body = w.body(w.sphere("Ball", {0, 0, 0}));
    body->useGravity = false;
    body->maxSpeed = 30;
    body->setVelocity({200, 0, 0});
    w.step();
    EXPECT_NEAR(body->speed(), 30, 1e-3f);
}

TEST(PhysicsBody, MoveRotationTurnsTheBodyAtTheNextStep) {
    PhysicsTestWorld w;
    w.boot();
    auto box = w.box("Box", {0, 0, 0});
    auto body = w.body(box);
    body->useGravity = false;
    Quat turned = Quat::euler(0, 90, 0);
    body->moveRotation(turned);
    // `moveRotation` is a request for the next step, so the transform must still be unturned here.
    EXPECT_EQ(box->transform().rotation(), Quat::identity());
    w.step();
    EXPECT_LT(angleBetween(box->transform().rotation(), turned), 0.01f);
}

}  // namespace
