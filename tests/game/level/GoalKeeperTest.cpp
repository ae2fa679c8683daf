/*
 * Checks the goalkeeper first as plain arithmetic and then in a running level. post and clearance
 * are called on a bare GoalKeeper with hand-picked balls, while KeeperLevel starts level 3 so that
 * shots and drops meet the keeper under physics. The keeper's goal lies towards +z, so a cleared
 * ball travels with negative z speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/level/GoalKeeper.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// The real level 3 (free kick on the clock, with a keeper) in an arena, objective confirmed.
struct KeeperLevel {
    GameplayWorld w;
    Ref<GoalKeeper> keeper;
    Ref<PhysicsBody> ball;
    explicit KeeperLevel(int environment) {
        w.playLevel(3, 0, environment);
        // The dialog is answered through its button, and the frame after it runs before keeper and
        // ball are looked up.
        w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
        w.frames(1);
        keeper = w.engine().findObjectOfType<GoalKeeper>();
        ball = w.controller().currentBall->getComponent<PhysicsBody>();
    }
    Vec3 ballAt() const { return ball->transform().position(); }
};

TEST(GoalKeeperTest, WaitsOnItsLineAndMovesAcrossToWhereTheBallIsGoing) {
    GoalKeeper k;
    const float line = k.goalCentre.z - k.standOff;
    const struct {
        const char* name;
        Vec3 ball, velocity;
        float x, z;  // where it goes
    } cases[] = {
        {"the ball far out in the middle", {0, 2.5f, 0}, {}, 0, line},
        {"far out to one side: shaded, not at the post", {-20, 2.5f, 0}, {}, -7, line},
        {"shot at the far post", {0, 2.5f, 30}, {3, 0, 15}, 3.6f, line},
        {"shot wide: to its reach and no further", {0, 2.5f, 30}, {20, 0, 10}, 7, line},
        {"close to goal: out to meet it", {2, 2.5f, 40}, {}, 1, 43.5f},
    };
    // In the far-post case the ball covers 18 along z at 15 a second, which takes 1.2 s, and
    // drifts 3 x 1.2 = 3.6 sideways. The wide shot would drift 36 in its 1.8 s and is held at 7.
    for (const auto& c : cases) {
        Vec3 p = k.post(c.ball, c.velocity);
        EXPECT_NEAR(p.x, c.x, 0.01f) << c.name;
        EXPECT_NEAR(p.z, c.z, 0.01f) << c.name;
    }
    // A clearance goes out of the goal and up a little, at its speed, even off the back.
    for (Vec3 ball : {Vec3{0, 2.5f, 44}, Vec3{1, 2.5f, 49}, Vec3{-3, 2.5f, 47}}) {
        Vec3 v = k.clearance({0, 0.5f, 48}, ball);
        EXPECT_NEAR(v.length(), k.clearSpeed, 0.01f);
        EXPECT_LT(v.z, -k.clearSpeed * 0.3f);
        EXPECT_GT(v.y, 0);
    }
}

TEST(GoalKeeperTest, OnLevelThreeItClearsAShotWithSpeedAndNeverCarriesTheBall) {
    for (int environment = 0; environment < 3; ++environment) {
        KeeperLevel l(environment);
        ASSERT_TRUE(l.keeper) << environment;
        Vec3 k = l.keeper->transform().position();
        EXPECT_NEAR(k.z, l.keeper->goalCentre.z - l.keeper->standOff, 0.5f) << "on its line";
        // A shot straight at it.
        l.ball->transform().setPosition({k.x, 2.5f, 30});
        l.ball->setVelocity({0, 0, 18});
        // Holds the highest speed away from the goal. The incoming shot counts as -18 here, so it
        // cannot pass for a clearance.
        float fastestOut = 0;
        for (int f = 0; f < 5 * 60; ++f) {
            l.w.frames(1);
            fastestOut = std::max(fastestOut, -l.ball->velocity().z);
        }
        EXPECT_GT(fastestOut, 15) << environment << ": the strike gives the ball speed";
        EXPECT_EQ(l.w.controller().playerScore, 0) << environment;
        EXPECT_LT(l.ballAt().y, 3) << environment << ": after 5 s the ball is down, not on a roof";
    }
}

TEST(GoalKeeperTest, ABallDroppedOnItsRoofIsKnockedOff) {
    KeeperLevel l(0);
    Vec3 k = l.keeper->transform().position();
    l.ball->transform().setPosition({k.x, k.y + 4.2f, k.z});
    l.ball->setVelocity({});
    l.w.seconds(1.5);
    Vec3 b = l.ballAt(), now = l.keeper->transform().position();
    // Either is enough: more than 3 away across the ground, or below a height of 3. The keeper's
    // position is read again because it may have moved meanwhile.
    EXPECT_TRUE(std::hypot(b.x - now.x, b.z - now.z) > 3 || b.y < 3) << "still on the keeper";
    l.w.seconds(3.5);
    EXPECT_LT(l.ballAt().y, 3);
}

}  // namespace
