/*
 * Drives a level from its last second to the way out and checks what the game leaves behind: the
 * outcome panel, the saved unlock, score and coin keys, the pause state, the sounds and the next
 * scene. A test builds a GameplayWorld, sets scores and clock directly on the controller, lets
 * frames run, and reads back panels, preferences, log or audio events. Entering through the menu
 * matters for the coin tests, because a level started directly has no bank to pay into. World
 * seconds are not slowed by the time scale, so a wait during a pause passes a hundredth of it in
 * game time.
 */
#include <gtest/gtest.h>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Starts a level from the menu with the loading panel skipped and the objective confirmed.
void startLevel(GameplayWorld& w, int level) {
    w.bootLevelFromMenu(level);
    w.controller().loadingScreenDisplayTime = 0;
    // With the loading wait at zero, 3.1 s just covers the three count-down images of one second
    // each. If the objective dialog is up by then, the game stands at time scale 0, and without
    // the OK press the match clock would never move.
    w.seconds(3.1);
    if (w.controller().objDialoug->activeSelf()) {
        w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    }
}

// Runs the match clock to its expiry and on past the outcome's 2 s.
void runOut(GameplayWorld& w) {
    // The clock starts at 47 and stops after about 46.5 s, so it runs out near 0.5. Starting from
    // 0.6 leaves about 0.1 s, and with the 2 s before the dialog that makes 2.1 s, just inside the
    // 2.2 s run below.
    w.controller().time = 0.6f;
    w.seconds(2.2);
}

TEST(MatchClock, ExpiryDecidesTheOutcomeFromTheScores) {
    struct Case {
        int level, player, npc;
        const char* dialog;
    };
    // Level 0 is free kick and level 1 versus. A lead for the player wins, 2:3 loses, and equal
    // scores draw, which includes a free kick level ended at 0:0.
    for (Case c :
         {Case{0, 1, 0, "CompletePanel"}, Case{0, 0, 0, "DrawPanel"}, Case{1, 2, 2, "DrawPanel"},
          Case{1, 3, 2, "CompletePanel"}, Case{1, 2, 3, "FailedPanel"}}) {
        GameplayWorld w;
        startLevel(w, c.level);
        w.controller().playerScore = c.player;
        w.controller().npcScore = c.npc;
        runOut(w);
        EXPECT_TRUE(w.controller().stopTimer);
        // Looks at the three panels together, so a second one opened beside the right one fails as
        // well.
        for (const char* d : {"CompletePanel", "DrawPanel", "FailedPanel"})
            EXPECT_EQ(w.object(std::string("Canvas/") + d)->activeSelf(),
                      std::string(d) == c.dialog)
                << c.level << " " << c.player << ":" << c.npc << " " << d;
    }
}

TEST(MatchClock, ShowsFortySevenAndExpiresAfterAboutFortySixAndAHalfSeconds) {
    GameplayWorld w;
    w.bootLevelFromMenu(1);
    w.frames(1);
    EXPECT_EQ(w.controller().timerText->text, "47");
    // The clock runs from the first frames of the scene, through the loading panel and count-down,
    // which is why startLevel is not used here and engine time can be compared directly.
    ASSERT_TRUE(w.runUntil([&] { return w.controller().stopTimer; }, 50));
    EXPECT_NEAR(w.engine().time(), 46.5, 0.1);
}

TEST(MatchClock, AtTwoHundredFramesASecondEachCycleSpansTwoFrames) {
    // Seed 1 at 200 frames a second. Ten seconds are 2000 frames and so 1000 cycles; a loss of 5
    // means that each cycle takes off 0.005 s, the length of one frame, although two have passed.
    GameplayWorld w(1, 200);
    w.bootLevelFromMenu(1);
    w.seconds(10);
    EXPECT_NEAR(47 - w.controller().time, 5, 0.1) << "half the speed of game time";
}

TEST(MatchClock, LastSecondsTurnRedAndTheDelayedTickWaitsForTheLastCycle) {
    GameplayWorld w;
    startLevel(w, 1);
    auto& c = w.controller();
    // Two frames later the clock is near 10.47 and still white; a second after that it is near
    // 9.47 and must be red.
    c.time = 10.5f;
    w.frames(2);
    EXPECT_EQ(c.timerText->color, Color::white());
    w.seconds(1);
    EXPECT_EQ(c.timerText->color, Color::red());
    // While cycles keep coming every delayed tick is replaced before it sounds.
    auto ticks = [] {
        int n = 0;
        for (const auto& e : AudioBackend::current().events())
            n += e.kind == AudioBackend::EventKind::Play && e.clip == "tick";
        return n;
    };
    // Twenty leaves far more than the 3 s watched, so the clock cannot expire meanwhile and the
    // silence is due to the replaced ticks alone.
    c.time = 20;
    w.frames(1);
    AudioBackend::current().clearEvents();
    w.seconds(3);
    EXPECT_EQ(ticks(), 0);
    // With the clock stopped no new cycle replaces the pending tick, so the last one survives:
    // still silent at 0.9 s, heard by 1.1 s.
    c.stopTimer = true;
    w.seconds(0.9);
    EXPECT_EQ(ticks(), 0);
    w.seconds(0.2);
    EXPECT_EQ(ticks(), 1) << "heard about 1 s after the clock stopped";
}

TEST(Outcome, UnlockRaisesTheFrontierOnlyWhenTheLevelAtItIsWon) {
    struct Case {
        int level, unlockedBefore, unlockedAfter;
    };
    // Winning level 0 with the frontier at 0 moves it to 1, while winning level 1 with the
    // frontier already at 2 changes nothing. Level 5 is the last one, so winning it at frontier 5
    // has nothing further to open.
    for (Case c : {Case{0, 0, 1}, Case{1, 2, 2}, Case{5, 5, 5}, Case{2, 2, 3}}) {
        GameplayWorld w;
        w.prefs().setInt("TotalLevelsUnlocked", c.unlockedBefore);
        startLevel(w, c.level);
        w.controller().playerScore = 1;
        runOut(w);
        EXPECT_EQ(w.prefs().getInt("TotalLevelsUnlocked"), c.unlockedAfter) << c.level;
    }
}

TEST(Outcome, VersusWinsCountInCurrentScoreAndFreeKickWinsDoNot) {
    // Both levels are won 1:0, so the mode is the one thing that differs: versus adds 1 to the
    // key, free kick leaves it at 0.
    for (int level : {0, 1}) {
        GameplayWorld w;
        startLevel(w, level);
        w.controller().playerScore = 1;
        runOut(w);
        EXPECT_EQ(w.prefs().getInt("currentScore"), level == 1 ? 1 : 0);
    }
}

TEST(Outcome, CoinCountUpStepsByTwentyFiveThenSlowsTheGame) {
    struct Case {
        int reward;
        int values;
        int last;
    };
    // A reward of 500 shows 0, 25, ... 500, which is 21 values. 130 is no multiple of 25, so the
    // label shows 0 to 125 in 6 values and stops short of the reward, though the full 130 is in
    // the saved balance.
    for (Case c : {Case{500, 21, 500}, Case{130, 6, 125}}) {
        GameplayWorld w;
        w.prefs().setInt("TotalCoinsEarned", 40);
        startLevel(w, 1);
        // Both tiers pay the same, so the expected sum is the same whether tier 0 or 1 is in
        // force.
        StoreScriptHandler::storeScript->rewardPerLevels = {c.reward, c.reward};
        w.controller().playerScore = 1;
        w.controller().time = 0.6f;
        w.frames(1);
        // Stops on the frame the dialog appears, because the label holds the new balance, such as
        // 540, only until the count-up overwrites it with 0.
        ASSERT_TRUE(w.runUntil([&] { return w.controller().completeScreen->activeSelf(); }, 3));
        auto label = w.controller().totalCoinsEarned;
        EXPECT_EQ(label->text, std::to_string(40 + c.reward)) << "first the new balance";
        EXPECT_EQ(w.prefs().getInt("TotalCoinsEarned"), 40 + c.reward);
        std::vector<std::string> shown;
        // The count-up ends by dropping the time scale to 0.01, and that ends the loop. Only
        // changes of the text are recorded, so a value that stays up for several frames counts
        // once.
        while (w.engine().timeScale() == 1.0f && shown.size() < 100) {
            w.frames(1);
            if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
        }
        ASSERT_EQ(static_cast<int>(shown.size()), c.values) << c.reward;
        EXPECT_EQ(shown.front(), "0");
        EXPECT_EQ(shown.back(), std::to_string(c.last));
        EXPECT_EQ(w.engine().timeScale(), 0.01f);
    }
}

TEST(Outcome, RewardTierFollowsTheMenusChoiceAndOutsideTheTablePaysNothing) {
    GameplayWorld w;
    w.prefs().setInt("TotalCoinsEarned", 10);
    startLevel(w, 2);
    // Level 2 does have an entry, worth 3 coins. Were the tier taken from the level, the balance
    // would end at 13 instead of staying at 10.
    MainMenuScriptHandler::mmsh->CurrentMode = 4;
    StoreScriptHandler::storeScript->rewardPerLevels = {1, 2, 3};  // no entry for tier 4
    LogCapture log;
    w.controller().playerScore = 1;
    runOut(w);
    EXPECT_EQ(w.controller().addReward, 4);
    EXPECT_EQ(w.prefs().getInt("TotalCoinsEarned"), 10);
    EXPECT_TRUE(log.contains("rewardPerLevels has no entry 4", LogLevel::Error));
}

TEST(Outcome, StraightIntoALevelTheRewardTierIsTheSavedLevel) {
    GameplayWorld w;
    // This skips the menu, so there is no menu choice to read and the tier has to come from the
    // saved level, 3.
    w.playLevel(3);
    w.engine().findPath("Canvas/ObjectiveDialog/OkButton")->getComponent<Button>()->press();
    w.controller().playerScore = 1;
    runOut(w);
    EXPECT_EQ(w.controller().addReward, 3);
    EXPECT_TRUE(w.controller().completeScreen->activeSelf())
        << "no bank: the dialog shows, nothing is paid";
}

TEST(LeavingTheLevel, NextRestartAndHome) {
    struct Case {
        const char* op;
        int level;
        int sceneAfter, levelAfter;
    };
    // From level 1 "next" reloads the gameplay scene with level 2; from level 5 there is no next
    // one, so it goes to the menu, scene 0, and keeps 5 saved.
    for (Case c : {Case{"next", 1, 1, 2}, Case{"next", 5, 0, 5}, Case{"restartGame", 3, 1, 3},
                   Case{"home", 2, 0, 2}}) {
        GameplayWorld w;
        startLevel(w, c.level);
        // Stands for the slowed game a dialog leaves behind. Each way out must put the scale back
        // to 1, or the next scene would crawl at a hundredth.
        w.engine().setTimeScale(0.01f);
        const auto* type = TypeRegistry::instance().find("GameplayScript_Handler");
        // Goes through the type registry by name instead of calling the methods, so the registered
        // operation names are tested too.
        type->findOperation(c.op)->invoke(w.controller(), {});
        EXPECT_EQ(w.engine().timeScale(), 1.0f);
        w.frames(1);
        EXPECT_EQ(w.engine().activeSceneIndex(), c.sceneAfter) << c.op << " " << c.level;
        EXPECT_EQ(w.prefs().getInt("SelectedLevel"), c.levelAfter) << c.op << " " << c.level;
    }
}

TEST(Pause, EscapePausesAtAHundredthAndEscapeOrResumeGoesBackToOne) {
    GameplayWorld w;
    startLevel(w, 1);
    auto& c = w.controller();
    auto escape = [&] {
        w.engine().input().pressKey("Escape");
        w.engine().input().releaseKey("Escape");
        w.frames(2);  // down on one frame, up on the next
    };
    escape();
    EXPECT_TRUE(c.pauseScreen->activeSelf());
    EXPECT_EQ(w.engine().timeScale(), 0.01f);
    escape();
    EXPECT_FALSE(c.pauseScreen->activeSelf());
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
    c.pauseGameDialoug();
    c.resumeGameplay();
    EXPECT_FALSE(c.pauseScreen->activeSelf());
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
}

// Leaving a pause panel opened over one of these dialogs would set the game running behind it.
TEST(Pause, EscapeAndFocusLossLeaveOutcomeAndObjectiveDialogsAlone) {
    for (const char* dialog : {"objective", "complete", "failed", "draw"}) {
        SCOPED_TRACE(dialog);
        GameplayWorld w;
        startLevel(w, 1);
        auto& c = w.controller();
        std::string d = dialog;
        if (d == "objective") c.infoDialoug();
        if (d == "complete") c.levelCompleteDialoug();
        if (d == "failed") c.levelFailedDialoug();
        if (d == "draw") c.levelDrawDialoug();
        // The dialogs leave different time scales, 0 for the objective for example, so the value
        // is taken once the dialog is open and compared afterwards.
        float scale = w.engine().timeScale();
        w.engine().input().pressKey("Escape");
        w.engine().input().releaseKey("Escape");
        w.frames(1);
        w.engine().setFocus(false);
        EXPECT_FALSE(c.pauseScreen->activeSelf());
        // The complete dialog lowers the time scale itself when its coin count-up ends, so a
        // change there would not point to the pause code.
        if (d != "complete") {
            EXPECT_EQ(w.engine().timeScale(), scale);
        }
    }
}

TEST(Pause, LosingFocusInPlayOpensThePausePanelAndRegainingItLeavesTheGamePaused) {
    GameplayWorld w;
    w.bootLevelFromMenu(1);
    w.seconds(6);
    auto& c = w.controller();
    ASSERT_FALSE(c.pauseScreen->activeSelf());
    ASSERT_EQ(w.engine().timeScale(), 1.0f);
    // The music is started before the log is cleared, so its own Play event is not in the list and
    // one found later can only be a restart.
    SoundManager::_SoundManager->playGameplaySounds();
    AudioBackend::current().clearEvents();
    w.engine().setFocus(false);
    EXPECT_TRUE(c.pauseScreen->activeSelf());
    EXPECT_EQ(w.engine().timeScale(), 0.01f);
    w.engine().setFocus(true);
    w.frames(10);
    EXPECT_TRUE(c.pauseScreen->activeSelf()) << "the player comes back to a paused game";
    EXPECT_EQ(w.engine().timeScale(), 0.01f);
    // The music waits where it was and carries on: no fresh start.
    c.resumeGameplay();
    bool paused = false, resumed = false, restarted = false;
    for (const auto& e : AudioBackend::current().events()) {
        if (e.object != "SoundManager/Music") continue;
        paused |= e.kind == AudioBackend::EventKind::Pause;
        resumed |= e.kind == AudioBackend::EventKind::Resume;
        restarted |= e.kind == AudioBackend::EventKind::Play;
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(restarted);
}

TEST(Pause, OneInterstitialRequestPerSceneDueAfterThreeTenthsOfGameTime) {
    GameplayWorld w;
    startLevel(w, 1);
    auto& c = w.controller();
    c.pauseGameDialoug();
    w.seconds(10);  // 0.1 s of game time at a hundredth
    EXPECT_FALSE(c.displayAdOnce);
    c.resumeGameplay();
    // The ten paused seconds gave 0.1 s of game time. This brings it to 0.25 s, short of 0.3, and
    // the next 0.1 s takes it to 0.35.
    w.seconds(0.15);
    EXPECT_FALSE(c.displayAdOnce);
    w.seconds(0.1);
    EXPECT_TRUE(c.displayAdOnce) << "due about 0.2 s after resuming";
}

TEST(Services, OneBankAndOneSoundManagerAfterASecondMenuLoad) {
    GameplayWorld w;
    w.engine().boot(0);
    Ref<StoreScriptHandler> bank = StoreScriptHandler::storeScript;
    Ref<SoundManager> sound = SoundManager::_SoundManager;
    // Goes to the level and back to the menu, where a second bank or sound manager would show up.
    // The references taken above must still be the ones the static pointers name.
    for (int i = 0; i < 2; ++i) {
        w.engine().loadScene(i == 0 ? 1 : 0);
        w.frames(2);
    }
    EXPECT_EQ(w.engine().findObjectsOfType<StoreScriptHandler>().size(), 1u);
    EXPECT_EQ(w.engine().findObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_TRUE(StoreScriptHandler::storeScript == bank);
    EXPECT_TRUE(SoundManager::_SoundManager == sound);
}

TEST(Services, MusicOffInTheMenuStaysSilentInPlayButOutcomesStillSound) {
    GameplayWorld w;
    w.engine().boot(0);
    w.frames(1);  // the menu starts its music at volume 1
    // This reference is used again after the scene change, which works because the sound manager
    // outlives scene loads.
    auto& sm = *SoundManager::_SoundManager;
    sm.musicVolume(0);
    sm.sfxVolume(0);
    w.prefs().setInt("SelectedLevel", 1);
    w.engine().loadScene(1);
    w.frames(1);
    // Starting the level's sounds must not lift the volumes chosen in the menu. The outcome source
    // has its own volume, which neither setter has brought to zero.
    sm.playGameplaySounds();
    EXPECT_EQ(sm.musicSource->volume, 0.0f);
    EXPECT_EQ(sm.sfxSource->volume, 0.0f);
    EXPECT_GT(sm.levelFail_CompleteSource->volume, 0.0f);
    LogCapture log;
    sm.playLevelCompleteSound();
    EXPECT_TRUE(log.contains("Sound Complete Called", LogLevel::Normal));
    EXPECT_EQ(sm.levelFail_CompleteSource->clip, "level-complete");
    sm.musicVolume(1);
    EXPECT_EQ(sm.musicSource->volume, 1.0f);
}

TEST(CoinBank, GrantAffordabilityAndAdding) {
    GameplayWorld w;
    w.engine().boot(0);
    auto& bank = *StoreScriptHandler::storeScript;
    EXPECT_EQ(bank.getTotalEarnedCoins(), 0);
    bank.firstTimeComing(50);
    // The welcome grant is paid once: a second call leaves 50, not 100.
    bank.firstTimeComing(50);
    EXPECT_EQ(bank.getTotalEarnedCoins(), 50);
    // Product 1 costs 70, so a balance of exactly 70 is enough and 69 is not. Index 9 lies outside
    // the table and is refused, and the balance is still 69 after both refusals.
    bank.costOfProduct = {0, 70};
    bank.setTotalEarnedCoins(70);
    EXPECT_TRUE(bank.buyCurrentProduct(1));
    bank.setTotalEarnedCoins(69);
    EXPECT_FALSE(bank.buyCurrentProduct(1));
    EXPECT_FALSE(bank.buyCurrentProduct(9)) << "no such car";
    bank.AddToTotalCoins(0);
    EXPECT_EQ(bank.getTotalEarnedCoins(), 69);
    bank.setTotalEarnedCoins(INT32_MAX - 5);
    bank.AddToTotalCoins(100);
    EXPECT_EQ(bank.getTotalEarnedCoins(), INT32_MAX) << "a balance never wraps round";
}

TEST(LateGoal, ItsReadyBannerLeavesTheControlsHiddenBehindTheOutcome) {
    GameplayWorld w;
    startLevel(w, 1);
    w.seconds(1.6);
    auto& c = w.controller();
    // Expiry is about 0.7 s away, while a banner needs 1.5 s to reach GO!. The banner this goal
    // sets off therefore ends after the clock has stopped, and must not show the buttons as it
    // otherwise would. The dialog is due after about 2.7 s, inside the 3 s below.
    c.time = 1.2f;
    c.currentBall->transform().setPosition(
        w.engine().findPath("Table/GoalFarMouth")->transform().position());
    w.frames(1);
    ASSERT_EQ(c.playerScore, 1);
    w.seconds(3);
    ASSERT_TRUE(c.completeScreen->activeSelf());
    for (auto& b : c.gpButtons) EXPECT_FALSE(b->activeSelf()) << b->name();
}

TEST(Outcome, AGoalAfterTheOutcomeIsDecidedChangesNeitherScoreNorDialog) {
    struct Case {
        int player, npc;
        const char* goal;  // scored between the decision and the dialog
        const char* dialog;
    };
    // Each late goal would change the result if it counted: 1:0 would become 1:1, 1:2 would become
    // 2:2, and 1:1 would become 2:1.
    for (Case k : {Case{1, 0, "Table/GoalNearMouth", "CompletePanel"},
                   Case{1, 2, "Table/GoalFarMouth", "FailedPanel"},
                   Case{1, 1, "Table/GoalFarMouth", "DrawPanel"}}) {
        GameplayWorld w;
        startLevel(w, 1);
        w.seconds(1.6);
        auto& c = w.controller();
        c.playerScore = k.player;
        c.npcScore = k.npc;
        // The scores were written straight into the fields, so the label has to be refreshed
        // before its text can be compared below.
        c.UpdateScore();
        c.time = 0.6f;
        // Lands between the decision, after about 0.1 s, and the dialog, after about 2.1 s, which
        // is the gap in which the goal must be ignored.
        w.seconds(0.5);
        ASSERT_TRUE(c.stopTimer);
        c.currentBall->transform().setPosition(w.object(k.goal)->transform().position());
        w.frames(2);
        w.seconds(2);
        EXPECT_EQ(c.playerScore, k.player) << k.goal;
        EXPECT_EQ(c.npcScore, k.npc) << k.goal;
        EXPECT_EQ(c.playerScoreText->text, std::to_string(k.player));
        EXPECT_TRUE(w.object(std::string("Canvas/") + k.dialog)->activeSelf()) << k.dialog;
    }
}

TEST(NextLevel, BringsTheMusicBackThatTheCompleteDialogStopped) {
    GameplayWorld w;
    startLevel(w, 1);
    auto& c = w.controller();
    c.levelCompleteDialoug();
    auto& music = SoundManager::_SoundManager->musicSource;
    ASSERT_FALSE(music->isPlaying());
    // The sound manager is carried over to the next level with its music stopped, so it stays
    // silent unless the new level starts it again.
    c.next();
    w.frames(2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip, "gameplay-music");
}

}  // namespace
