/*
 * Puts the ball into goals of running levels and checks what follows for scores, sounds,
 * positions, buttons and effects. Every test builds its own GameplayWorld and starts a level in
 * it. A shot places the ball on a goal and steps one frame, after which the results are read from
 * the controller and the scene. Longer waits move through the celebration or the countdown, so the
 * order of shots and waits decides which phase a goal falls into.
 */
#include <gtest/gtest.h>

#include "game/arena/BallPortingDetection.h"
#include "game/arena/PortingStatus.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// The lookup result is used unchecked, so the name has to be that of a goal object under Table in
// the loaded level.
Ref<BallPortingDetection> goal(GameplayWorld& w, const char* name) {
    return w.engine().findPath(std::string("Table/") + name)->getComponent<BallPortingDetection>();
}

// The ball is moved onto the goal instead of being kicked, and the single frame lets the engine
// notice the contact itself. Scores can therefore be read as soon as this returns.
void shootInto(GameplayWorld& w, const char* name) {
    w.controller().currentBall->transform().setPosition(goal(w, name)->transform().position());
    w.frames(1);
}

TEST(Scoring, VersusGoalsScoreForTheSideWhoseGoalItIsNot) {
    GameplayWorld w;
    w.playLevel(1);
    w.seconds(1.6);
    auto& c = w.controller();
    // Emptying the event list first ties a cheer found below to this goal.
    AudioBackend::current().clearEvents();
    shootInto(w, "GoalFarMouth");
    EXPECT_EQ(c.playerScore, 1);
    EXPECT_EQ(c.npcScore, 0);
    EXPECT_EQ(c.playerScoreText->text, "1");
    bool cheered = false;
    for (const auto& e : AudioBackend::current().events()) cheered |= e.clip == "crowd-cheer";
    EXPECT_TRUE(cheered);
    // The pause gives the relocation time to clear the ball's ported flag; an entry before that
    // would not count.
    w.seconds(2);
    shootInto(w, "GoalNearMouth");
    EXPECT_EQ(c.playerScore, 1);
    EXPECT_EQ(c.npcScore, 1);
    EXPECT_EQ(c.npcGoals->transform().child(0).getComponent<TextLabel>()->text, "1");
}

TEST(Scoring, GoalFlagsDecideTheSideInVersus) {
    struct Case {
        bool npcGoal, playerGoal;
        int player, npc;
    };
    // With both flags set the NPC flag wins and the player scores, with neither set nobody does,
    // and the player flag alone gives the point to the NPC.
    for (Case k : {Case{true, true, 1, 0}, Case{false, false, 0, 0}, Case{false, true, 0, 1}}) {
        GameplayWorld w;
        w.playLevel(1);
        auto g = goal(w, "GoalFarMouth");
        g->isNPCGoal = k.npcGoal;
        g->isPlayerGoal = k.playerGoal;
        // Parking the car far from its spawn point makes the return visible; otherwise the
        // position check could pass without any move.
        w.controller().playerRef->transform().setPosition({20, 1, 20});
        shootInto(w, "GoalFarMouth");
        EXPECT_EQ(w.controller().playerScore, k.player);
        EXPECT_EQ(w.controller().npcScore, k.npc);
        EXPECT_EQ(w.controller().playerRef->transform().position(),
                  w.level().playerSpawnPoint->transform().position())
            << "brought back even when nobody scores";
    }
}

TEST(Scoring, FreeKickCountsEveryGoalForThePlayerOncePerRelocation) {
    GameplayWorld w;
    w.playLevel(0);
    w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    // The same goal gives the NPC a point in versus, but here the player gets it.
    shootInto(w, "GoalNearMouth");
    EXPECT_EQ(w.controller().playerScore, 1);
    // A second entry before the relocation has cleared the flag does not count.
    auto ball = w.controller().currentBall->getComponent<PortingStatus>();
    // Setting the flag by hand and sending the contact directly means no frame runs in between, so
    // no relocation can clear the flag before the entry is judged.
    ball->hasBeenPorted = true;
    auto mouth = w.engine().findPath("Table/GoalFarMouth");
    ContactDispatch::triggerEnter(*mouth->getComponent<BallPortingDetection>(),
                                  *w.controller().currentBall->getComponent<Collider>());
    EXPECT_EQ(w.controller().playerScore, 1);
}

TEST(Scoring, EnteringAGoalRunsTheCelebration) {
    GameplayWorld w;
    w.playLevel(1);
    w.seconds(1.6);
    LogCapture log;
    shootInto(w, "GoalFarMouth");
    EXPECT_TRUE(log.contains("Goal hu gia!!!", LogLevel::Normal));
    Engine& e = w.engine();
    auto child = [&](const char* name, size_t i) {
        return e.find(name)->transform().child(i).activeSelf();
    };
    // The celebration is checked in stages. At once, button child 3 and the three particle
    // children are on and the joystick is off. After 1 s those are off and the ball effect is on,
    // after 2 s the joystick is back, and after 5 s the ball effect has ended.
    EXPECT_TRUE(child("Gameplay Buttons", 3));
    EXPECT_FALSE(child("Joystick-Move-Region", 0));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(child("table_particales", i));
    w.seconds(1);
    EXPECT_FALSE(child("Gameplay Buttons", 3));
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(child("table_particales", i));
    EXPECT_TRUE(child("Ball_effects", 0));
    EXPECT_FALSE(child("Joystick-Move-Region", 0));
    w.seconds(1);
    EXPECT_TRUE(child("Joystick-Move-Region", 0));
    w.seconds(3);
    EXPECT_FALSE(child("Ball_effects", 0));
}

TEST(FirstTouch, InFreeKickItStartsTheShotClockAndFreesTheBall) {
    GameplayWorld w;
    w.playLevel(0);
    w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    auto& c = w.controller();
    auto ball = c.currentBall->getComponent<PortingStatus>();
    // Non-zero constraints hold the ball in place; the first touch has to bring them down to 0.
    EXPECT_NE(c.currentBall->getComponent<PhysicsBody>()->constraints, 0u) << "waits for the kick";
    w.engine().input().setAxis("Vertical", 1);
    ASSERT_TRUE(w.runUntil([&] { return ball->once; }, 3)) << "the car reaches the ball";
    EXPECT_EQ(ball->lastCollidedWith.get(), c.playerRef.get());
    EXPECT_TRUE(ball->hasPlayerStruckBall);
    EXPECT_TRUE(w.level().ballShotTimer->activeSelf());
    EXPECT_EQ(c.currentBall->getComponent<PhysicsBody>()->constraints, 0u);
}

TEST(Scoring, NothingCountsBeforeTheStartAndTheBallGoesBackToItsSpot) {
    GameplayWorld w;
    // bootLevel leaves the countdown still to run, whereas after playLevel, as used above, a goal
    // counts at once.
    w.bootLevel(1);
    w.controller().loadingScreenDisplayTime = 0;
    w.seconds(1);
    auto& c = w.controller();
    Vec3 spot = w.level().ballSpawnPoint->transform().position();
    auto banner = w.engine().findPath("Canvas/Gameplay Buttons/GoalBanner");
    ASSERT_TRUE(c.countingDown()) << "3, 2, 1 shows";
    shootInto(w, "GoalFarMouth");
    EXPECT_EQ(c.playerScore, 0);
    EXPECT_LT(distance(c.currentBall->transform().position(), spot), 0.5f);
    EXPECT_FALSE(banner->activeSelf()) << "no celebration either";
    // With the first second this comes to about 3.6 s, inside the READY! phase; the further 1.1 s
    // below goes past the end of the countdown.
    w.seconds(2.6);
    ASSERT_TRUE(c.readySet->activeSelf()) << "READY! shows";
    shootInto(w, "GoalNearMouth");
    EXPECT_EQ(c.npcScore, 0);
    w.seconds(1.1);
    ASSERT_FALSE(c.countingDown());
    shootInto(w, "GoalFarMouth");
    EXPECT_EQ(c.playerScore, 1) << "after GO goals count";
}

}  // namespace
