/*
 * Follows the car and ball back to their spots, in the two ways the game does it. In the free kick
 * of level 0 the car glides back over many frames and each placement uses up a shot; in the versus
 * match of level 1 everything is back within one frame and the computer cars wait for GO. Tests
 * start the move with relocate() and watch the controller's relocatingPlayer, whose fall marks the
 * end. The buttons, the motor and the ball's right to score are checked against that moment.
 */
#include <gtest/gtest.h>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/PortingStatus.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleAIController.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Level 0 opens with an objective dialog, which the free-kick tests close through its button; the
// versus tests have none to confirm.
void confirmObjective(GameplayWorld& w) {
    w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
}

// The buttons are hidden before the move is started, since its end is what shows them again.
void relocate(GameplayScript_Handler& c) {
    c.RotatePlayer();
    c.hideButtons();
    c.RelocatePlayers();
}

struct FreeKick : ::testing::Test {
    GameplayWorld w;
    void SetUp() override {
        w.playLevel(0);
        confirmObjective(w);
        // Shot mode with five shots, whatever the draw gave.
        LevelModel_Handler& lm = w.level();
        // Both flags are set, because the level may have drawn the time mode.
        lm.freeKickShotMode = true;
        lm.freeKickTimeMode = false;
        lm.shotToAllowed = lm.maxScoreToAchieve = w.controller().maxShots = 5;
        // Comes after the fields above so that the labels show the forced values; the label test
        // runs no frame of its own.
        w.controller().UpdateScore();
    }
    Vec3 spawn() { return w.level().playerSpawnPoint->transform().position(); }
};

// The first label gives the score and the goals to reach, the second the shots left and the shots
// allowed.
TEST_F(FreeKick, ShotModeLabelsAtSetUp) {
    EXPECT_EQ(w.controller().playerScoreText->text, "Player: 0 : 5");
    EXPECT_EQ(w.controller().ShotsText->text, "Shots: 5/5");
}

TEST_F(FreeKick, CarGlidesBackAtTwentyUnitsASecondAndStopsWithinTwo) {
    auto& c = w.controller();
    c.playerRef->transform().setPosition(spawn() + Vec3{10, 0, 0});
    relocate(c);
    EXPECT_TRUE(c.relocatingPlayer);
    int frames = 0;
    Vec3 last = c.playerRef->transform().position();
    // The cap of 120 frames ends the loop if the glide never finishes, and the time check below
    // then fails.
    while (c.relocatingPlayer && frames < 120) {
        w.frames(1);
        frames++;
        Vec3 now = c.playerRef->transform().position();
        // One frame at 20 units a second is a third of a unit; the 0.05 is slack. A larger step
        // would mean the car jumped.
        EXPECT_LE(distance(now, last), 20.0f / 60.0f + 0.05f);
        last = now;
    }
    EXPECT_NEAR(frames / 60.0, 0.4, 0.05);
    float left = distance(c.playerRef->transform().position(), spawn());
    EXPECT_LT(left, 2.0f);
    EXPECT_GT(left, 1.0f) << "it stops once within 2 units, not at the point";
    Vec3 f = c.playerRef->transform().forward();
    Vec3 toBall =
        w.level().ballSpawnPoint->transform().position() - c.playerRef->transform().position();
    // Heights are dropped from both directions because only the heading counts. Above 0.99 means
    // within about 8 degrees of the ball.
    EXPECT_GT(dot(Vec3{f.x, 0, f.z}.normalized(), Vec3{toBall.x, 0, toBall.z}.normalized()), 0.99f);
    EXPECT_FALSE(w.level().ballShotTimer->activeSelf());
}

// The set-up of the level was the first placement, so the first pass here already takes a shot,
// from 5 to 4. The sixth leaves -1, as the count does not stop at zero.
TEST_F(FreeKick, EveryPlacementAfterTheFirstCountsAShot) {
    auto& c = w.controller();
    for (int placement = 1; placement <= 6; ++placement) {
        relocate(c);
        ASSERT_TRUE(w.runUntil([&] { return !c.relocatingPlayer; }, 2));
        EXPECT_EQ(w.level().shotToAllowed, 5 - placement);
        // The counter is right as soon as the glide ends, but the label is read only after this
        // wait.
        w.seconds(2.05);
        EXPECT_EQ(c.ShotsText->text, "Shots: " + std::to_string(5 - placement) + "/5");
    }
    EXPECT_EQ(c.ShotsText->text, "Shots: -1/5");
}

TEST_F(FreeKick, TheCarComesBackToThePlayerOnlyWhenTheGlideEnds) {
    auto& c = w.controller();
    c.playerRef->transform().setPosition(spawn() + Vec3{0, 0, 10});
    auto ball = c.currentBall->getComponent<PortingStatus>();
    auto motor = c.playerRef->getComponent<DualStickShooterCharaMotor>();
    // Set by hand to the state of a ball that has just scored; the end of the glide must clear it.
    ball->hasBeenPorted = true;
    relocate(c);
    w.frames(1);
    EXPECT_TRUE(c.relocatingPlayer);
    EXPECT_FALSE(c.gpButtons[0]->activeSelf());
    EXPECT_FALSE(motor->enabled());
    EXPECT_TRUE(ball->hasBeenPorted) << "the ball cannot score again during the glide";
    ASSERT_TRUE(w.runUntil([&] { return !c.relocatingPlayer; }, 2));
    EXPECT_TRUE(c.gpButtons[0]->activeSelf());
    EXPECT_TRUE(motor->enabled());
    EXPECT_FALSE(ball->hasBeenPorted);
}

// The car is about 14.4 units away, so the glide needs roughly 0.6 s, well inside the limit of 3.
// A motor obeying the stick would push the car away from its spot.
TEST_F(FreeKick, AHeldStickNeitherStopsTheGlideNorTurnsTheCarFromTheBall) {
    auto& c = w.controller();
    c.playerRef->transform().setPosition(spawn() + Vec3{8, 0, 12});
    // The player keeps pushing away from the spot, as after a shot.
    w.engine().input().setAxis("Vertical", 1);
    w.engine().input().setAxis("Horizontal", 1);
    relocate(c);
    ASSERT_TRUE(w.runUntil([&] { return !c.relocatingPlayer; }, 3)) << "the glide finishes";
    // Released before the next frames, since the motor is enabled again and would turn the car
    // towards a held stick. Those two frames also show that the motor does not return to a heading
    // from before the glide.
    w.engine().input().setAxis("Vertical", 0);
    w.engine().input().setAxis("Horizontal", 0);
    w.frames(2);
    Vec3 f = c.playerRef->transform().forward();
    Vec3 toBall =
        w.level().ballSpawnPoint->transform().position() - c.playerRef->transform().position();
    EXPECT_GT(dot(Vec3{f.x, 0, f.z}.normalized(), Vec3{toBall.x, 0, toBall.z}.normalized()), 0.99f)
        << "the car keeps the heading the relocation gave it";
}

TEST_F(FreeKick, OneShotScoresOneGoal) {
    auto& c = w.controller();
    c.currentBall->transform().setPosition(
        w.engine().findPath("Table/GoalFarMouth")->transform().position());
    w.frames(1);
    EXPECT_EQ(c.playerScore, 1);
    // The ball sits in the net while the car glides back.
    for (int i = 0; i < 30 && c.relocatingPlayer; ++i) {
        // Shifts the ball by 0.01 on every other frame so that it keeps moving inside the goal
        // instead of resting at one point. The score must still stay at 1.
        c.currentBall->transform().setPosition(
            w.engine().findPath("Table/GoalFarMouth")->transform().position() +
            Vec3{0, 0, 0.01f * float(i % 2)});
        w.frames(1);
    }
    EXPECT_EQ(c.playerScore, 1);
}

// A ball put back with its old spin would roll off the spot through friction, so the spin must be
// gone after one frame and the place still hold 1.2 s later.
TEST(VersusRelocation, TheBallComesBackStillAndStaysOnItsSpot) {
    GameplayWorld w;
    w.playLevel(1);
    w.seconds(2.6);
    auto& c = w.controller();
    auto body = c.currentBall->getComponent<PhysicsBody>();
    body->setAngularVelocity({8, 0, 5});
    relocate(c);
    w.frames(1);
    EXPECT_LT(body->angularVelocity().length(), 1e-3f);
    w.seconds(1.2);  // the computer cars are held until GO
    EXPECT_LT(distance(c.currentBall->transform().position(),
                       w.level().ballSpawnPoint->transform().position()),
              0.1f);
}

TEST(VersusRelocation, PutsEverythingBackAtOnceAndHoldsTheComputerCarsUntilGo) {
    GameplayWorld w;
    w.playLevel(1);
    w.seconds(1.6);  // past GO
    auto& c = w.controller();
    LevelModel_Handler& lm = w.level();
    ASSERT_EQ(lm.AllVantorAICars.size(), 5u);
    w.seconds(1);
    c.currentBall->transform().setPosition({5, 3, 10});
    relocate(c);
    w.frames(1);
    // There is no glide in versus: one frame completes the move, where the free kick would still
    // be under way.
    EXPECT_FALSE(c.relocatingPlayer);
    EXPECT_EQ(c.playerRef->transform().position(), lm.playerSpawnPoint->transform().position());
    EXPECT_LT(
        distance(c.currentBall->transform().position(), lm.ballSpawnPoint->transform().position()),
        0.1f);
    EXPECT_TRUE(c.gpButtons[0]->activeSelf()) << "shown again right after the new banner hid them";
    for (auto& car : lm.AllVantorAICars) {
        EXPECT_FALSE(car->enabled());
        EXPECT_FALSE(car->gameObject().getComponent<VehicleAIController>()->enabled());
        // A kinematic body is not moved by gravity or by pushes, so the cars stay put even when
        // something hits them.
        EXPECT_TRUE(car->gameObject().getComponent<PhysicsBody>()->isKinematic);
    }
    Vec3 held = lm.NPCFriendlyCar1->transform().position();
    // EnemyCar1 marks the place where NPCFriendlyCar1 is put back.
    EXPECT_LT(distance(held, lm.EnemyCar1->transform().position()), 0.01f);
    // GO falls between the two waits: about 1.4 s after the relocation the car has not moved, and
    // by about 1.6 s the cars are enabled and no longer kinematic.
    w.seconds(1.4);
    EXPECT_LT(distance(lm.NPCFriendlyCar1->transform().position(), held), 0.01f) << "held until GO";
    w.seconds(0.2);
    for (auto& car : lm.AllVantorAICars) {
        EXPECT_TRUE(car->enabled());
        EXPECT_FALSE(car->gameObject().getComponent<PhysicsBody>()->isKinematic);
    }
}

}  // namespace
