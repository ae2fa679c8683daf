/*
 * Runs the menu scene without a player and checks its main menu, garage, coin store, sound
 * toggles, loading indicator and daily reward. Tests seed saved preferences where the starting
 * state matters, boot scene 0, call the handlers' methods directly, and then read active objects,
 * labels, pictures and preferences. Seeding comes before the boot, because the menu acts on those
 * values as it starts. The handlers are reached through static pointers that are valid only once
 * the scene is up. Cases that need a clean start build a new world inside their loop.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/frontend/ButtonPop.h"
#include "game/frontend/CarStatsBars.h"
#include "game/frontend/DailyRewardHandler.h"
#include "game/frontend/LoadingImageBar.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// The accessors read the static pointers at each call, so after a scene reload they give the
// current handler, where a reference kept from before may not.
struct Menu : ::testing::Test {
    GameplayWorld w;
    MainMenuScriptHandler& menu() { return *MainMenuScriptHandler::mmsh; }
    SelectionStoreHandler& garage() { return *SelectionStoreHandler::ssh; }
    StoreScriptHandler& bank() { return *StoreScriptHandler::storeScript; }
    // Not part of SetUp, so a test can write preferences first.
    void boot() {
        w.engine().boot(0);
        w.frames(1);
    }
    // Waits just past the loading overlay, after which the coin labels hold real values.
    void loaded() {
        boot();
        w.seconds(2.05);
    }
};

// The first-run grant of 50 coins reaches all three labels, and ComingFromGP is reset, only when
// the overlay goes; both are still untouched a frame after the boot.
TEST_F(Menu, LoadingOverlayThenFirstRunGrantAndCoinLabels) {
    w.prefs().setInt("ComingFromGP", 1);
    boot();
    EXPECT_TRUE(menu().loadingImage->activeSelf());
    EXPECT_EQ(menu().MMScene->text, "0") << "the scene's text until the overlay goes";
    EXPECT_EQ(w.prefs().getInt("ComingFromGP"), 1);
    w.seconds(2.05);
    EXPECT_FALSE(menu().loadingImage->activeSelf());
    for (auto* l : {&menu().MMScene, &menu().LS_Scene, &menu().SScene}) EXPECT_EQ((*l)->text, "50");
    EXPECT_EQ(w.prefs().getInt("ComingFromGP"), 0);
    EXPECT_EQ(SoundManager::_SoundManager->musicSource->clip, "menu-music");
}

// A single space passes, so the name is not trimmed before the check. A refused name must leave no
// SelectedLevel behind, which is why the test asks whether the key exists instead of reading a
// number that could be a default.
TEST(MenuCases, SelectLevelNeedsATeamName) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    for (Case c : {Case{"Rovers", true}, Case{" ", true}, Case{"", false}}) {
        GameplayWorld fresh;
        fresh.engine().boot(0);
        fresh.frames(1);
        auto& m = *MainMenuScriptHandler::mmsh;
        m.inputF->setText(c.typed);
        // Has to exist before selectLevel, whose message it collects.
        LogCapture log;
        m.selectLevel(3);
        EXPECT_EQ(fresh.prefs().get("SelectedLevel").has_value(), c.accepted)
            << '"' << c.typed << '"';
        EXPECT_EQ(m.EnterNameError->activeSelf(), !c.accepted);
        EXPECT_EQ(SelectionStoreHandler::ssh->EnvironmentScene->activeSelf(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(fresh.prefs().getString("team_name"), c.typed);
            EXPECT_EQ(m.CurrentMode, 3);
            EXPECT_TRUE(log.contains("ModeNumer3", LogLevel::Normal));
        } else {
            EXPECT_TRUE(m.mainMenu->activeSelf());
            EXPECT_FALSE(m.selectionScene->activeSelf());
        }
    }
}

// Four levels are saved as unlocked, yet the first child is switched off on buttons 0 and 1 only,
// so the saved count has no say here.
TEST_F(Menu, LevelSelectionAlwaysUnlocksTheFirstTwoButtons) {
    w.prefs().setInt("TotalLevelsUnlocked", 4);
    loaded();
    menu().showLevelSelection();
    for (size_t i = 0; i < menu().Levels.size(); ++i)
        EXPECT_EQ(menu().Levels[i]->transform().child(0).activeSelf(), i >= 2) << i;
    EXPECT_TRUE(menu().levelSelection->activeSelf());
    EXPECT_FALSE(menu().mainMenu->activeSelf());
}

// Environments 0 to 2 load scenes 1 to 3, while 3 and -1 stay in scene 0. The overlay, the music
// change and the saved choice happen for all five values.
TEST(MenuCases, EnvironmentsMapToTheirScenes) {
    for (int env : {0, 1, 2, 3, -1}) {
        GameplayWorld fresh;
        fresh.engine().boot(0);
        fresh.frames(1);
        MainMenuScriptHandler::mmsh->SelectEnvironment(env);
        EXPECT_TRUE(MainMenuScriptHandler::mmsh->loadingImage->activeSelf());
        EXPECT_EQ(SoundManager::_SoundManager->musicSource->clip, "gameplay-music");
        // The scene changes during this frame, so the overlay had to be checked before it.
        fresh.frames(1);
        EXPECT_EQ(fresh.engine().activeSceneIndex(), env >= 0 && env <= 2 ? env + 1 : 0) << env;
        EXPECT_EQ(fresh.prefs().getInt("SelectedEnvironment"), env);
    }
}

// Toggling sets a volume of exactly 0 or 1, and the picture follows the toggle's own state.
TEST_F(Menu, TogglesSwapPicturesAndSetExactVolumes) {
    loaded();
    auto& m = menu();
    auto& sm = *SoundManager::_SoundManager;
    m.MusicToggle();
    EXPECT_EQ(m.musicButton->picture, m.SoundOff);
    EXPECT_EQ(sm.musicSource->volume, 0.0f);
    m.MusicToggle();
    EXPECT_EQ(m.musicButton->picture, m.soundOn);
    EXPECT_EQ(sm.musicSource->volume, 1.0f);
    m.SoundToggle();
    EXPECT_EQ(sm.sfxSource->volume, 0.0f);
    // Back from a level the toggle reads on again, while effects stay off.
    w.engine().loadScene(1);
    w.frames(2);
    w.engine().loadScene(0);
    w.frames(2);
    EXPECT_TRUE(menu().soundState);
    EXPECT_EQ(sm.sfxSource->volume, 0.0f);
    // The new menu begins in the on state, so this press switches to off and the volume stays at
    // 0; the next press brings it back to 1.
    menu().SoundToggle();
    EXPECT_EQ(menu().soundButton->picture, menu().SoundOff);
    EXPECT_EQ(sm.sfxSource->volume, 0.0f);
    menu().SoundToggle();
    EXPECT_EQ(sm.sfxSource->volume, 1.0f);
    EXPECT_EQ(sm.musicSource->volume, 1.0f) << "the menu restarts its music at full volume";
}

// Car 0 is marked as owned, so it offers select and hides the price. Passing true moves one car to
// the right, and at index 5 the right arrow disappears.
TEST_F(Menu, GarageArrowsHideAtBothEnds) {
    loaded();
    menu().showSelectionScene();
    auto& g = garage();
    EXPECT_EQ(w.prefs().getInt("UnlockedPlayer0"), 1);
    EXPECT_FALSE(g.leftButton->activeSelf());
    EXPECT_TRUE(g.rightButton->activeSelf());
    EXPECT_TRUE(g.selectPlayer->activeSelf());
    EXPECT_FALSE(g.costOfPlayer->activeSelf());
    for (int i = 1; i < 6; ++i) {
        g.leftRightState(true);
        EXPECT_TRUE(g.leftButton->activeSelf()) << i;
        EXPECT_EQ(g.rightButton->activeSelf(), i < 5) << i;
        EXPECT_TRUE(g.objectSelected[i]->activeSelf());
        EXPECT_FALSE(g.objectSelected[i - 1]->activeSelf());
    }
    // The arrow is hidden by now, but the method can still be called, so it has to hold the index
    // at 5 itself.
    g.leftRightState(true);  // past the end: stays on the last car
    EXPECT_EQ(g.currentSelected, 5);
}

TEST_F(Menu, TheGarageShowsEachCarsHandlingAsBars) {
    loaded();
    menu().showSelectionScene();
    auto& g = garage();
    auto bars = w.object("Canvas/SelectionScene/Handling")->getComponent<CarStatsBars>();
    ASSERT_TRUE(bars);
    // The rect's width. A bar's left edge is its x minus half this width, so a bar has to move as
    // it grows to keep that edge in place.
    auto length = [](const Ref<GameObject>& bar) { return bar->getComponent<UiRect>()->size.x; };
    std::vector<std::array<float, 3>> shown;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) g.leftRightState(true);
        w.frames(1);
        shown.push_back({length(bars->speedBar), length(bars->turnBar), length(bars->strikeBar)});
        for (float l : shown.back()) {
            // Even the weakest value keeps a visible bar, at the fraction given by least; the 0.01
            // absorbs float rounding.
            EXPECT_GE(l, bars->barLength * bars->least - 0.01f) << i;
            EXPECT_LE(l, bars->barLength + 0.01f) << i;
        }
        // Each bar grows from the same left end.
        EXPECT_NEAR(bars->speedBar->transform().localPosition().x - length(bars->speedBar) / 2,
                    bars->leftEnd, 0.01f);
    }
    // Compares all three lengths together, so a car needs to differ from the free one in only one
    // of them.
    for (int i = 1; i < 6; ++i) EXPECT_NE(shown[i], shown[0]) << "car " << i << " looks the same";
    EXPECT_FLOAT_EQ(shown[5][0], bars->barLength) << "the Racer runs fastest";
    EXPECT_FLOAT_EQ(shown[0][0], bars->barLength * bars->least) << "the free car is the slowest";
}

// The price is compared inclusively: 500 coins buy the car and leave 0, while 499 change nothing
// and show the notice.
TEST(MenuCases, BuyingAtTheExactPriceAndOneCoinShort) {
    struct Case {
        int balance;
        bool bought;
    };
    for (Case c : {Case{500, true}, Case{499, false}}) {
        GameplayWorld fresh;
        // Skips the first-run grant, which would add 50 coins and let the 499 case pay.
        fresh.prefs().setInt("FirstTimeComing_1", 1);
        fresh.prefs().setInt("TotalCoinsEarned", c.balance);
        fresh.engine().boot(0);
        fresh.seconds(2.1);
        auto& g = *SelectionStoreHandler::ssh;
        g.leftRightState(true);
        g.leftRightState(true);  // car 2 costs 500
        EXPECT_EQ(g.costOfPlayerText->text, "500");
        g.buyProduct();
        EXPECT_EQ(fresh.prefs().getInt("TotalCoinsEarned"), c.bought ? 0 : 499);
        EXPECT_EQ(fresh.prefs().getInt("UnlockedPlayer2"), c.bought ? 1 : 0);
        EXPECT_EQ(g.notEnoughCoins->activeSelf(), !c.bought);
        EXPECT_EQ(g.selectPlayer->activeSelf(), c.bought);
        EXPECT_EQ(MainMenuScriptHandler::mmsh->MMScene->text, c.bought ? "0" : "499");
        EXPECT_FALSE(fresh.prefs().get("currentSelectedPlayer").has_value())
            << "buying does not pick";
    }
}

// Ownership is tested for equality with 1, so a stored 2 still shows the buy button.
TEST_F(Menu, OnlyAValueOfOneMeansOwned) {
    w.prefs().setInt("UnlockedPlayer1", 2);
    loaded();
    garage().leftRightState(true);
    EXPECT_TRUE(garage().buyPlayer->activeSelf());
    EXPECT_FALSE(garage().selectPlayer->activeSelf());
}

// Browsing to car 3 and going back saves nothing; ModeSelectionScene() writes the choice. A reload
// shows car 0 again but keeps the saved 3, so the display and the saved car can differ.
TEST_F(Menu, TheCarIsSavedOnlyThroughSelectAndTheDisplayStartsOverAfterAReload) {
    w.prefs().setInt("UnlockedPlayer3", 1);
    loaded();
    for (int i = 0; i < 3; ++i) garage().leftRightState(true);
    menu().backFromLevelSelection();
    EXPECT_FALSE(w.prefs().get("currentSelectedPlayer").has_value());
    garage().ModeSelectionScene();
    EXPECT_EQ(w.prefs().getInt("currentSelectedPlayer"), 3);
    EXPECT_TRUE(garage().ModeScene->activeSelf());
    w.engine().loadScene(0);
    w.frames(2);
    EXPECT_EQ(garage().currentSelected, 0);
    EXPECT_TRUE(garage().objectSelected[0]->activeSelf());
    EXPECT_FALSE(garage().objectSelected[3]->activeSelf());
    EXPECT_EQ(w.prefs().getInt("currentSelectedPlayer"), 3);
}

// The mode is switched on entering the garage and must be put back on leaving, since the same
// canvas object is kept.
TEST_F(Menu, GarageCanvasDrawsInCameraSpaceWhileShown) {
    loaded();
    auto canvas = menu().selectionScene->getComponent<Canvas>();
    menu().showSelectionScene();
    EXPECT_EQ(canvas->mode, CanvasMode::CameraSpace);
    menu().BackfromSelectionScene();
    EXPECT_EQ(canvas->mode, CanvasMode::Overlay);
}

TEST_F(Menu, LoadingIndicatorCyclesFourPicturesEveryTwoSeconds) {
    // Boots directly instead of through boot(), which would run a frame before the longer delay is
    // set.
    w.engine().boot(0);
    w.engine().findObjectOfType<MainMenuScriptHandler>()->loadingDelayTime =
        5;  // hiding stops the cycle
    w.frames(1);
    auto image = w.engine().findPath("Canvas/LoadingOverlay/Indicator")->getComponent<Image>();
    auto bar = image->gameObject().getComponent<LoadingImageBar>();
    EXPECT_EQ(image->picture, bar->l1);
    // Each picture lasts 0.5 s: l1 from 0, l2 from 0.5, l3 from 1.0, l4 from 1.5, and l1 again at
    // 2.0. The waits add up to those times.
    w.seconds(0.5);
    EXPECT_EQ(image->picture, bar->l2);
    w.seconds(1.0);
    EXPECT_EQ(image->picture, bar->l4);
    w.seconds(0.5);
    EXPECT_EQ(image->picture, bar->l1);
}

// Each half lasts the full time of 0.4 s: up by 0.4, down by 0.8, up again by 1.2. The checks fall
// at 0.2, 0.41, 0.81 and 1.21 s, just after each turning point.
TEST_F(Menu, ButtonPopReachesEachScaleInItsHalf) {
    boot();
    auto play = w.engine().findPath("Canvas/MainMenu/PlayButton");
    auto pop = play->getComponent<ButtonPop>();
    pop->time = 0.4f;
    pop->ScaleUp();
    w.seconds(0.2);
    float mid = play->transform().localScale().x;
    EXPECT_GT(mid, 1.0f);
    EXPECT_LT(mid, pop->upScale.x);
    // A sine-out curve has covered sin(45 degrees), about 0.71 of the way, at half time, where a
    // linear one would be at 0.5.
    EXPECT_GT(mid, 1.0f + (pop->upScale.x - 1.0f) * 0.5f)
        << "sine-out is past halfway at half time";
    w.seconds(0.21);
    EXPECT_NEAR(play->transform().localScale().x, pop->upScale.x, 0.01f);
    w.seconds(0.4);
    EXPECT_NEAR(play->transform().localScale().x, pop->downScale.x, 0.01f);
    w.seconds(0.4);
    EXPECT_NEAR(play->transform().localScale().x, pop->upScale.x, 0.01f) << "and repeats";
}

// One second is ten times the pop's duration, so an animation that started by itself would show.
TEST_F(Menu, ButtonPopWithoutScaleUpStaysStill) {
    boot();
    auto settings = w.engine().findPath("Canvas/MainMenu/SettingsButton");
    auto pop = settings->addComponent<ButtonPop>();
    pop->upScale = {2, 2, 2};
    pop->time = 0.1f;
    w.seconds(1);
    EXPECT_EQ(settings->transform().localScale(), Vec3::one());
}

// Replaces the panel's clock with a day number that the tests move by hand.
struct Daily : Menu {
    int64_t day = 20000;
    void SetUp() override {
        // The lambda reads day at each call, so changing the field takes effect at once. It is
        // installed before loading so that the menu starts on the test's day.
        DailyRewardPanel::today() = [this] { return day; };
        loaded();
    }
    // The clock outlives the fixture and the lambda holds this, so it must be cleared or a later
    // test would call into a destroyed object.
    void TearDown() override { DailyRewardPanel::today() = {}; }
    DailyRewardHandler& panel() { return *w.engine().findObjectOfType<DailyRewardHandler>(true); }
};

// Claim() returns the number of the day paid, or 0 when nothing is due. The first claim gives 100
// coins in all: 50 from the first-run grant and 50 from the prize.
TEST_F(Daily, OneClaimPerDayWalkingThroughTheWeek) {
    menu().ShowDailyReward();
    EXPECT_TRUE(menu().dailyRewardCanvas->activeSelf());
    EXPECT_EQ(panel().Claim(), 1);
    EXPECT_EQ(bank().getTotalEarnedCoins(), 100);
    EXPECT_EQ(panel().prizeText->text, "You got 50 Coins!");
    EXPECT_EQ(menu().MMScene->text, "100");
    EXPECT_EQ(panel().Claim(), 0) << "once a day";
    EXPECT_EQ(bank().getTotalEarnedCoins(), 100);
    for (int d = 2; d <= 4; ++d) {
        day++;
        EXPECT_EQ(panel().Claim(), d);
    }
    EXPECT_EQ(panel().prizeText->text, "You got a golden whistle!");
    EXPECT_EQ(panel().prizeImage->picture, "claimed-whistle");
    day += 2;  // a missed day starts the week again
    EXPECT_EQ(panel().Claim(), 1);
}

// The refused claim on the earlier day must not overwrite the saved day. If it did, returning to
// the real day would look like a new one and pay again.
TEST_F(Daily, AClockSetBackNeverPaysTwice) {
    EXPECT_EQ(panel().Claim(), 1);
    int coins = bank().getTotalEarnedCoins();
    day -= 3;
    EXPECT_EQ(panel().Claim(), 0);
    day += 3;
    EXPECT_EQ(panel().Claim(), 0);
    EXPECT_EQ(bank().getTotalEarnedCoins(), coins);
}

TEST_F(Daily, TheWeekShowsTakenDaysAndTheClaimButtonOnlyWhileAPrizeIsDue) {
    // Joins the seven picture names, each followed by a space, so one comparison covers the whole
    // week in order.
    auto pictures = [&] {
        std::string s;
        for (auto& img : panel().dayImages) s += img->picture + " ";
        return s;
    };
    ASSERT_EQ(panel().dayImages.size(), 7u);
    EXPECT_EQ(pictures(), "coin coin coin whistle coin coin chest ");
    EXPECT_TRUE(panel().claimButton->interactable);
    // Claim() redraws the week itself, so two claims on consecutive days already show two claimed
    // pictures without a call to showDays().
    panel().Claim();
    day++;
    panel().Claim();
    EXPECT_EQ(pictures(), "claimed-coin claimed-coin coin whistle coin coin chest ");
    EXPECT_FALSE(panel().claimButton->interactable) << "nothing more today";
    day++;
    // Moving the day does not redraw the panel, so showDays() is needed before the button reflects
    // the new prize.
    panel().showDays();
    EXPECT_TRUE(panel().claimButton->interactable);
    day += 2;  // missed a day: the week starts again
    panel().showDays();
    // The last claim was three days ago, so the claimed marks are gone even though nothing new has
    // been claimed.
    EXPECT_EQ(pictures(), "coin coin coin whistle coin coin chest ");
}

TEST(MenuCases, TheTeamNameFieldShowsTheSavedName) {
    for (const char* saved : {"Rovers", ""}) {
        GameplayWorld w;
        // The empty case leaves the key unset, so it checks that a missing name gives an empty
        // field.
        if (*saved) w.prefs().setString("team_name", saved);
        w.engine().boot(0);
        w.frames(1);
        EXPECT_EQ(MainMenuScriptHandler::mmsh->inputF->text(), saved);
    }
}

}  // namespace
