/*
 * Drives the level clock and the shot clock in a running free-kick level and checks their labels,
 * their stopping and what they hide. The fixture boots the level and dismisses the objective
 * dialog so that time runs; each test then writes a remaining time or moves an object and steps a
 * few frames.
 */
#include <gtest/gtest.h>

#include "game/gameplay/BallShotTimerHandler.h"
#include "game/gameplay/TimerScript.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

struct FreeKickClocks : ::testing::Test {
    GameplayWorld w;
    void SetUp() override {
        w.bootLevelFromMenu(0);
        w.controller().loadingScreenDisplayTime = 0;
        w.seconds(3.1);
        w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    }
    BallShotTimerHandler& shotClock() {
        return *w.level().ballShotTimer->getComponent<BallShotTimerHandler>();
    }
};

TEST_F(FreeKickClocks, LevelClockWritesMinutesAndSecondsRoundedApart) {
    auto& clock = *w.level().timerScript;
    clock.timerText = w.controller().timerText;
    clock.gameObject().setActive(true);
    // Minutes are cut down but seconds are rounded on their own. After one frame 119.7 is about
    // 119.68, which gives minute 1 and 59.68 rounded to 60, hence "01:60".
    struct Case {
        float time;
        const char* text;
        bool red;
    };
    for (Case c :
         {Case{119.7f, "01:60", false}, Case{185.3f, "03:05", false}, Case{9.4f, "00:09", true}}) {
        clock.time = c.time;
        w.frames(1);  // one cycle: the time drops by a frame and the label follows
        EXPECT_EQ(clock.timerText->text, c.text) << c.time;
        EXPECT_EQ(clock.timerText->color == Color::red(), c.red) << c.time;
    }
    // Two frames take about 0.03 s, so the clock stops with time still above zero.
    clock.time = 0.4f;
    w.frames(2);
    EXPECT_TRUE(clock.stopTimer);
}

TEST_F(FreeKickClocks, ShotClockShowsSecondsAndHundredthsAndPulsesNearTheEnd) {
    w.level().ballShotTimer->setActive(true);
    auto label = w.controller().shotStatus;
    EXPECT_TRUE(label->gameObject().activeSelf());
    shotClock().time = 9.57f;  // written at the end of the wait that is under way
    w.frames(1);
    EXPECT_EQ(label->text, "10:57");
    // The pulse is checked by the animator's state name, since the label text says nothing about
    // it.
    shotClock().time = 1.5f;
    w.frames(1);
    EXPECT_EQ(label->gameObject().getComponent<Animator>()->currentState(), "Timer");
}

TEST_F(FreeKickClocks, ShotClockTimeoutRelocatesAndTheNextShotShowsItsClockAgain) {
    auto& c = w.controller();
    // Moves the car away from its place so that the relocation after the timeout has something to
    // undo.
    c.playerRef->transform().setPosition(c.playerRef->transform().position() + Vec3{6, 0, 0});
    w.level().ballShotTimer->setActive(true);
    w.seconds(10.1);
    EXPECT_FALSE(w.level().ballShotTimer->activeSelf());
    EXPECT_FALSE(c.shotStatus->transform().parent()->activeSelf());
    ASSERT_TRUE(w.runUntil([&] { return !c.relocatingPlayer; }, 2)) << "the car is brought back";
    // Enabled again it runs from 10 s, in sight again.
    w.level().ballShotTimer->setActive(true);
    // No frame runs after setActive, so the first 1/60 s step is taken during activation itself.
    EXPECT_EQ(shotClock().time, 10 - 1.0f / 60);
    EXPECT_TRUE(c.shotStatus->gameObject().activeInHierarchy());
}

TEST_F(FreeKickClocks, AGoalStopsTheShotClockBeforeItRunsOut) {
    auto& c = w.controller();
    w.level().ballShotTimer->setActive(true);
    w.seconds(3);
    // Putting the ball in the goal mouth scores without a shot, three seconds into the ten.
    c.currentBall->transform().setPosition(
        w.engine().findPath("Table/GoalFarMouth")->transform().position());
    w.frames(1);
    EXPECT_FALSE(w.level().ballShotTimer->activeSelf());
    EXPECT_FALSE(shotClock().stopTimer);
    EXPECT_FALSE(c.shotStatus->gameObject().activeSelf());
    EXPECT_TRUE(c.shotStatus->transform().parent()->activeSelf())
        << "only a timeout hides the parent";
}

}  // namespace
