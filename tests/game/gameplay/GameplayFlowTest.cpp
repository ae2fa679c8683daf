/*
 * Follows a level from scene start into play: loading panel, spawn, three count-down images,
 * READY!, then GO!, which releases the cars. It also checks what the level draws at random, the
 * fallback for damaged saves and the hint on the controls. bootLevel hands over a world whose
 * start hook has yet to run, so a test can still change the loading time; playLevel goes on past
 * the count-down, to the banner or the objective dialog. Many tests count frames, 60 to the
 * second, and look just before and just after a change, so a delay altered by one frame can fail
 * them.
 */
#include <gtest/gtest.h>

#include "game/gameplay/ControlsHint.h"

#include <cmath>
#include <regex>
#include <set>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/gameplay/TimerScript.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Treats an object under a hidden parent as hidden, where activeSelf would report the object's own
// flag alone.
bool active(GameplayWorld& w, const char* path) {
    return w.object(path)->activeInHierarchy();
}

TEST(LoadingSequence, PanelThenSpawnThenThreeCountDownImages) {
    struct Case {
        float displayTime;
        int spawnFrame;  // the start hook runs in frame 1
    };
    // 1.5 s is 90 frames, and with the start hook in frame 1 the spawn falls in frame 91. A wait
    // of zero still costs one frame, hence 2 and not 1.
    for (Case c : {Case{1.5f, 91}, Case{0.0f, 2}}) {
        GameplayWorld w;
        w.bootLevel(1);
        w.controller().loadingScreenDisplayTime = c.displayTime;
        w.frames(1);
        EXPECT_TRUE(active(w, "Canvas/LoadingPanel"));
        // One frame has already run, so this stops on the frame before the spawn: 89 more make 90.
        // For the zero wait it runs no frame at all.
        w.frames(c.spawnFrame - 2);
        EXPECT_FALSE(w.controller().currentLevelModel) << c.displayTime;
        w.frames(1);
        ASSERT_TRUE(w.controller().currentLevelModel) << c.displayTime;
        EXPECT_FALSE(active(w, "Canvas/LoadingPanel"));
        EXPECT_TRUE(active(w, "Canvas/CountDown3"));
        w.frames(60);
        EXPECT_FALSE(active(w, "Canvas/CountDown3"));
        EXPECT_TRUE(active(w, "Canvas/CountDown2"));
        w.frames(60);
        EXPECT_FALSE(active(w, "Canvas/CountDown2"));
        EXPECT_TRUE(active(w, "Canvas/CountDown1"));
        // Split into 59 and 1 to pin the end of the count-down to the exact frame, 180 after the
        // spawn.
        w.frames(59);
        EXPECT_TRUE(active(w, "Canvas/CountDown1"));
        w.frames(1);
        EXPECT_FALSE(active(w, "Canvas/CountDown1")) << "the count-down takes 3 s";
    }
}

TEST(SceneStart, ReadsSavedKeysAndNamesBothTeams) {
    GameplayWorld w;
    w.prefs().setString("team_name", "Rovers");
    w.bootLevel(2);
    LogCapture log;
    w.frames(1);
    EXPECT_EQ(w.controller().selectedLevel, 2);
    EXPECT_EQ(w.prefs().getInt("ComingFromGP"), 1);
    EXPECT_EQ(w.controller().team_name->text, "Rovers");
    std::string ai = w.controller().AI_team_name->text;
    // The opponent's name is drawn at random, so each of the three is accepted.
    EXPECT_TRUE(ai == "smith" || ai == "bravo" || ai == "wiliam") << ai;
    w.controller().loadingScreenDisplayTime = 0;
    w.seconds(1.6);
    // The text is matched as the game writes it, spelling included, and it is logged at Error
    // level although nothing has failed.
    EXPECT_TRUE(log.contains("Slected level : 2", LogLevel::Error));
}

TEST(FreeKickDraw, ModesShotsAndTimeFollowTheirRanges) {
    int timeMode = 0, trials = 60;
    // The minutes run from 2 to 4 because the time lies between 120 and 249 s, which is 2 : 00 to
    // 4 : 09. The seconds keep two digits.
    std::regex timeText(R"(Pot the ball ([5-9]) times with in ([234]) : ([0-5][0-9]) mins)");
    std::regex shotText(R"(Pot the ball ([5-9]) times with in ([5-9]) tries)");
    // Each seed gives one draw, and the fixed seeds make the count repeatable. Of 60 draws 36 are
    // expected to be time mode, with a standard deviation of about 3.8, so the band of 25 to 47
    // checked at the end reaches nearly three deviations either way.
    for (int seed = 1; seed <= trials; ++seed) {
        GameplayWorld w(seed);
        w.playLevel(0);
        LevelModel_Handler& lm = w.level();
        // Exactly one of the two modes must be set; both or neither would fail here.
        ASSERT_TRUE(lm.freeKickShotMode != lm.freeKickTimeMode);
        EXPECT_GE(lm.shotToAllowed, 5);
        EXPECT_LE(lm.shotToAllowed, 9);
        EXPECT_EQ(lm.maxScoreToAchieve, lm.shotToAllowed);
        EXPECT_EQ(w.controller().maxShots, lm.shotToAllowed);
        EXPECT_EQ(w.engine().timeScale(), 0.0f) << "the objective dialog stops the game";
        EXPECT_EQ(w.controller().objText->text, lm.primaryObjective);
        std::smatch m;
        if (lm.freeKickTimeMode) {
            timeMode++;
            ASSERT_TRUE(std::regex_match(lm.primaryObjective, m, timeText)) << lm.primaryObjective;
            EXPECT_GE(lm.timeAloted, 120);
            EXPECT_LE(lm.timeAloted, 249);
            // The time is a float but is drawn in whole seconds, so it equals its own floor.
            EXPECT_EQ(lm.timeAloted, std::floor(lm.timeAloted));
            EXPECT_TRUE(lm.timerScript->gameObject().activeSelf()) << "the level clock runs";
            EXPECT_EQ(w.controller().playerScoreText->text,
                      "Player: 0/" + std::to_string(lm.shotToAllowed));
        } else {
            ASSERT_TRUE(std::regex_match(lm.primaryObjective, m, shotText)) << lm.primaryObjective;
            // There are as many tries as balls to pot, so a single miss already puts the objective
            // out of reach.
            EXPECT_EQ(m[1], m[2]);
            EXPECT_TRUE(w.controller().numberOfShotsAllowed->activeSelf());
            EXPECT_EQ(w.controller().ShotsText->text, "Shots: " + std::to_string(lm.shotToAllowed) +
                                                          "/" + std::to_string(lm.shotToAllowed));
        }
    }
    // Three chances in five; 60 draws land within this band with overwhelming probability.
    EXPECT_GT(timeMode, 24);
    EXPECT_LT(timeMode, 48);
}

TEST(LevelClock, ReturnTimeWritesMinutesAndTwoDigitSeconds) {
    struct Case {
        float time;
        const char* text;
    };
    // 185 s is three minutes and 5 s, with the seconds padded to 05 and the minutes left unpadded.
    // The fraction in 59.4 does not show.
    for (Case c :
         {Case{185, "3 : 05"}, Case{120, "2 : 00"}, Case{249, "4 : 09"}, Case{59.4f, "0 : 59"}}) {
        TimerScript t;
        t.time = c.time;
        EXPECT_EQ(t.ReturnTime(), c.text);
        // The text is also kept in the field, so the return value and the stored copy must agree.
        EXPECT_EQ(t.returnedTimer, c.text);
    }
}

TEST(VersusSetUp, GoalTargetTextAndScorePanels) {
    std::set<int> targets;
    // Twelve seeds are enough for 3, 5 and 7 to turn up. Comparing whole sets at the end catches a
    // missing target as well as an unexpected one.
    for (int seed = 1; seed <= 12; ++seed) {
        GameplayWorld w(seed);
        w.bootLevel(1);
        w.controller().loadingScreenDisplayTime = 0;
        // The level spawns in frame 2; one more frame passes before its drawn target is read.
        w.frames(3);
        LevelModel_Handler& lm = w.level();
        targets.insert(lm.scoreAchieve);
        EXPECT_EQ(lm.primaryObjective,
                  "Score " + std::to_string(lm.scoreAchieve) + " goals to win.");
        EXPECT_TRUE(w.controller().npcGoals->activeSelf());
        w.seconds(3);
        EXPECT_TRUE(w.controller().versusGoals->activeSelf());
        EXPECT_FALSE(w.controller().timerGoals->activeSelf());
        EXPECT_EQ(w.controller().playerScoreText->text, "0");
        EXPECT_EQ(w.controller().npcGoals->transform().child(0).getComponent<TextLabel>()->text,
                  "0");
    }
    EXPECT_EQ(targets, (std::set<int>{3, 5, 7}));
}

TEST(ReadyGoBanner, ShowsReadyForOneSecondThenGoReleasesTheCars) {
    GameplayWorld w;
    w.bootLevel(1);
    w.controller().loadingScreenDisplayTime = 0;
    w.frames(2);  // spawned at frame 2
    w.seconds(3);
    auto& c = w.controller();
    // The label's text and its visibility change separately. READY! is already set during the
    // hidden half second, is shown for one second, and the text turns to GO! as the banner is
    // hidden again.
    auto banner = c.readySet->getComponent<TextLabel>();
    EXPECT_EQ(banner->text, "READY!");
    EXPECT_FALSE(c.readySet->activeSelf()) << "hidden for the first half second";
    EXPECT_FALSE(c.gpButtons[0]->activeSelf()) << "controls hidden";
    ASSERT_EQ(w.level().AllVantorAICars.size(), 5u);
    w.seconds(0.5);
    EXPECT_TRUE(c.readySet->activeSelf());
    // Clears the count-down's sounds, so that the last event left after GO! is the whistle.
    AudioBackend::current().clearEvents();
    w.seconds(1);
    EXPECT_EQ(banner->text, "GO!");
    EXPECT_FALSE(c.readySet->activeSelf());
    EXPECT_TRUE(c.gpButtons[0]->activeSelf());
    for (auto& car : w.level().AllVantorAICars) EXPECT_TRUE(car->enabled());
    ASSERT_FALSE(AudioBackend::current().events().empty());
    EXPECT_EQ(AudioBackend::current().events().back().clip, "whistle");
}

TEST(KickOff, ThePlayersCarIsReleasedAtGoTogetherWithTheComputerCars) {
    // The opening kick-off and the one after a goal.
    for (bool afterGoal : {false, true}) {
        GameplayWorld w;
        w.playLevel(1);
        auto& c = w.controller();
        if (afterGoal) {
            // Three seconds take the opening banner past its GO! at 1.5 s. The goal then starts a
            // second kick-off with cars that had already been released once and must be held
            // again.
            w.seconds(3);
            c.currentBall->transform().setPosition(
                w.object("Table/GoalFarMouth")->transform().position());
            w.frames(2);
        }
        // The stick is held from before the release, so a car that reacted too early would have
        // left its spot by the time the motor is enabled.
        w.engine().input().setAxis("Vertical", 1);
        Vec3 start = c.playerRef->transform().position();
        auto motor = c.playerRef->getComponent<DualStickShooterCharaMotor>();
        ASSERT_TRUE(w.runUntil([&] { return motor->enabled(); }, 3)) << afterGoal;
        EXPECT_EQ(c.readySet->getComponent<TextLabel>()->text, "GO!");
        for (auto& car : w.level().AllVantorAICars) EXPECT_TRUE(car->enabled()) << afterGoal;
        EXPECT_LT(flatDistance(c.playerRef->transform().position(), start), 0.05f)
            << "still on its spot until GO, stick held or not";
        // Shows that the stick was really pushing: the same input that moved nothing before GO now
        // carries the car more than 3 units in half a second.
        w.seconds(0.5);
        EXPECT_GT(flatDistance(c.playerRef->transform().position(), start), 3.0f);
    }
}

TEST(ReadyGoBanner, ConfirmingTheObjectiveDuringABannerRunsASecondOne) {
    GameplayWorld w;
    w.bootLevel(1);
    w.controller().loadingScreenDisplayTime = 0;
    w.frames(2);
    w.seconds(3.2);  // the first banner is 12 frames in, still hidden
    auto& c = w.controller();
    c.infoDialoug();
    EXPECT_EQ(w.engine().timeScale(), 0.0f);
    AudioBackend::current().clearEvents();
    // OK starts a second banner while the first carries on with 12 of its 90 frames done. Counted
    // from here, the first appears at frame 18 and ends at 78, the second appears at 30 and ends
    // at 90. The checks at frames 36, 81 and 91 fall between these points.
    c.OkB();
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
    auto banner = c.readySet->getComponent<TextLabel>();
    w.frames(36);  // both banners are showing READY!
    EXPECT_TRUE(c.readySet->activeSelf());
    EXPECT_EQ(banner->text, "READY!");
    w.frames(45);  // the first says GO! and hides the banner the second one showed
    EXPECT_FALSE(c.readySet->activeSelf());
    EXPECT_EQ(banner->text, "GO!");
    w.frames(10);  // then the second one ends the same way
    // Each banner blows its own whistle at GO!, so two prove that neither replaced the other.
    int whistles = 0;
    for (const auto& e : AudioBackend::current().events())
        whistles += e.kind == AudioBackend::EventKind::Play && e.clip == "whistle";
    EXPECT_EQ(whistles, 2);
}

TEST(ObjectiveDialog, ShowsOnceThroughTheSetUpAndAlwaysThroughInfo) {
    GameplayWorld w;
    w.playLevel(0);
    auto& c = w.controller();
    EXPECT_TRUE(c.objDialoug->activeSelf());
    EXPECT_TRUE(c.primaryObjectives);
    w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    EXPECT_FALSE(c.objDialoug->activeSelf()) << "the OK control hides it";
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
    // The set-up has already shown the objective, so this call must leave the dialog closed.
    // infoDialoug is not bound by that and opens it as often as it is asked.
    c.ObjectiveDialoug();
    EXPECT_FALSE(c.objDialoug->activeSelf()) << "a second call does nothing";
    c.infoDialoug();
    EXPECT_TRUE(c.objDialoug->activeSelf());
    EXPECT_EQ(w.engine().timeScale(), 0.0f);
    c.OkB();
    EXPECT_FALSE(w.controller().readySet->activeSelf()) << "no banner in free kick";
}

TEST(DamagedSaves, OutOfRangeLevelAndCarFallBackToTheFirst) {
    struct Case {
        int level, car;
    };
    // Each case damages one value, above or below its range, and keeps the other valid, so a
    // failure points to either the level or the car.
    for (Case c : {Case{99, 0}, Case{-3, 0}, Case{0, 17}, Case{1, -1}}) {
        GameplayWorld w;
        // Has to exist before playLevel, because the errors are logged while the level is being
        // set up.
        LogCapture log;
        w.playLevel(c.level, c.car);
        ASSERT_TRUE(w.controller().currentLevelModel) << c.level;
        ASSERT_TRUE(w.controller().playerRef) << c.car;
        EXPECT_EQ(w.controller().playerRef->name(), w.level().cars[0]->name());
        bool warned = false;
        // rfind with position 0 tests the start of the text, so an Error line counts only if it
        // begins with "no ".
        for (const auto& l : log.from(Subsystem::Game))
            warned |= l.level == LogLevel::Error && l.text.rfind("no ", 0) == 0;
        EXPECT_TRUE(warned) << c.level << " " << c.car;
    }
}

TEST(LevelModelStart, SpawnsTheSavedCarTheBallAndPointsTheCamera) {
    GameplayWorld w;
    // Level 1 with saved car 2. The index is not 0, so falling back to the first car would be
    // noticed.
    w.bootLevel(1, 2);
    w.controller().loadingScreenDisplayTime = 0;
    w.frames(3);
    auto& c = w.controller();
    EXPECT_EQ(c.playerRef->name(), w.level().cars[2]->name());
    EXPECT_EQ(c.mainCam->target.get(), c.playerRef.get());
    EXPECT_EQ(c.mainCam->rotationDamping, 10.0f);
    ASSERT_TRUE(c.currentBall);
    EXPECT_TRUE(c.currentBall->compareTag("Balls"));
    EXPECT_EQ(c.currentBall->getComponent<PhysicsBody>()->constraints, 0u)
        << "versus frees the ball";
    EXPECT_TRUE(w.engine().find("Ball_effects")->transform().child(0).activeSelf());
    // The camera starts with a rotation damping of 10 and must have dropped it to 0 by now. The
    // friendly car takes the same index as the saved car, 2, but from its own list.
    w.seconds(2.05);
    EXPECT_EQ(c.mainCam->rotationDamping, 0.0f);
    ASSERT_TRUE(w.level().playerFriendlyCar1);
    EXPECT_EQ(w.level().playerFriendlyCar1->name(), w.level().AllPlayer_FriendsCars[2]->name());
    w.seconds(3);
    EXPECT_FALSE(w.engine().find("Ball_effects")->transform().child(0).activeSelf());
}

TEST(ControlsHint, ShowsOnTheFirstLevelOfARunForAWhileAndNotAgain) {
    // What has been shown is remembered beyond a single world, so without this an earlier test
    // that opened a level could have used up the hint.
    ControlsHint::forgetShown();
    GameplayWorld w;
    w.bootLevelFromMenu(1);
    auto hint = w.engine().findPath("Canvas/ControlsHint");
    ASSERT_TRUE(hint);
    w.frames(1);
    EXPECT_TRUE(hint->activeSelf());
    // The hint must still be up after 11 s and gone by 12.5 s, which leaves its exact length open
    // within that span.
    w.seconds(11);
    EXPECT_TRUE(hint->activeSelf()) << "up through the count-down and into play";
    w.seconds(1.5);
    EXPECT_FALSE(hint->activeSelf());
    // Loads the level again within the same run, where the hint must stay hidden from the start.
    w.engine().loadScene(1);
    w.frames(2);
    EXPECT_FALSE(w.engine().findPath("Canvas/ControlsHint")->activeSelf()) << "once a run";
}

}  // namespace
