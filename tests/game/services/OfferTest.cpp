/*
 * Follows a rewarded-video offer from the button press to the coin balance, with simulated ad SDKs
 * on short delays. A press puts a handler on the shared AdsManager::rewardedCompleted list and
 * shows a video if one is ready. When a video finishes, the handler pays through
 * StoreScriptHandler and leaves the list; a skipped video leaves it waiting for a later one. The
 * list is static, so its size tells the tests how many offers are pending, even after the button
 * or its scene has gone.
 */
#include <gtest/gtest.h>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/level/LevelModel_Handler.h"
#include "game/services/AdsManager.h"
#include "game/services/RewardedBtn.h"
#include "game/services/RewardedEvent.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

namespace {

// Equality rests on the owner and the method name, not on the callback, so a handler with a null
// callback can serve as the key for a removal. Duplicates are kept: a, b, a raises as "aba", and
// removing the last a leaves "ab".
TEST(RewardedEventList, AppendsRemovesTheLastEqualAndRaisesTheListAsItStood) {
    RewardedEvent event;
    std::string calls;
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    RewardedHandler ha{a, "m", [&] { calls += "a"; }};
    RewardedHandler hb{b, "m", [&] { calls += "b"; }};
    event.subscribe(ha);
    event.subscribe(hb);
    event.subscribe(ha);                                      // the same handler twice
    event.unsubscribe(RewardedHandler{a, "other", nullptr});  // another method: not equal
    EXPECT_EQ(event.size(), 3u);
    event.raise();
    EXPECT_EQ(calls, "aba");
    event.unsubscribe(ha);  // the last equal entry goes
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, "ab");

    // A handler that unsubscribes itself and another during a raise: both still run this time.
    RewardedEvent e2;
    calls.clear();
    // Both entries have left e2 before hb gets its turn, yet hb still runs. A raise that walked
    // the live list would miss it.
    e2.subscribe({a, "m", [&] {
                      calls += "a";
                      e2.unsubscribe(RewardedHandler{a, "m", nullptr});
                      e2.unsubscribe(RewardedHandler{b, "m", nullptr});
                  }});
    e2.subscribe(hb);
    e2.raise();
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(e2.size(), 0u);
    e2.raise();  // empty: nothing
    EXPECT_EQ(calls, "ab");
}

// Half-second delays keep the waits below short: one simulated second is enough for the next video
// to load.
OfflineSdkSettings quickSdks() {
    OfflineSdkSettings s;
    s.adLatency = 0.5;
    s.videoInitDelay = 0.5;
    s.videoLatency = 0.5;
    return s;
}

struct Offers : ::testing::Test {
    GameplayWorld w{1, 60, quickSdks()};
    StoreScriptHandler& bank() { return *StoreScriptHandler::storeScript; }
    // Looked up afresh on each call and dereferenced at once, so the menu scene must be loaded.
    // After a scene change, use bank() and the ad manager instead.
    RewardedBtn& menuOffer() {
        return *w.engine().findPath("Canvas/MainMenu/FreeCoinsButton")->getComponent<RewardedBtn>();
    }
    void bootMenu() {
        w.setNetwork(true);
        w.engine().boot(0);
        w.seconds(2.1);  // loaded, and the first-run grant of 50 paid
    }
    // A failed ASSERT here leaves this helper but not the calling test, which then goes on to its
    // balance checks.
    void finishVideo() {
        ASSERT_EQ(w.sdks().coverName(), "video");
        w.sdks().endCover(CoverEnding::Finish);
        w.frames(1);
    }
};

TEST_F(Offers, OnePressOneFinishedVideoPaysOnceAndRefreshesTheMenu) {
    bootMenu();
    ASSERT_EQ(bank().getTotalEarnedCoins(), 50);
    LogCapture log;
    menuOffer().ShowRewardedAd();
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 1u);
    finishVideo();
    EXPECT_EQ(bank().getTotalEarnedCoins(), 300);
    EXPECT_EQ(w.prefs().getInt("TotalCoinsEarned"), 300);
    EXPECT_EQ(MainMenuScriptHandler::mmsh->MMScene->text, "300");
    EXPECT_TRUE(log.contains("Diye Coins", LogLevel::Normal));
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 0u);
}

TEST_F(Offers, PressesWhileTheOfferWaitsAddNothing) {
    bootMenu();
    menuOffer().ShowRewardedAd();
    menuOffer().ShowRewardedAd();  // the video is already on screen: no second video
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 1u);
    finishVideo();
    EXPECT_EQ(bank().getTotalEarnedCoins(), 300) << "one video pays one reward";
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 0u);

    // Taps while no video is ready: the button takes none of them, and says it waits.
    w.setNetwork(false);
    // The button takes its state from ad availability during a frame, so the network change shows
    // after one has run.
    w.frames(1);
    auto& button = *menuOffer().gameObject().getComponent<Button>();
    EXPECT_FALSE(button.interactable);
    EXPECT_TRUE(menuOffer().waitingNote->activeSelf());
    for (int tap = 0; tap < 6; ++tap) button.press();
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 0u);
    w.setNetwork(true);
    w.seconds(1);  // the next video loads
    EXPECT_TRUE(button.interactable) << w.sdks().describe();
    EXPECT_FALSE(menuOffer().waitingNote->activeSelf());

    // An offer left waiting (its video was skipped) is not doubled by a second press.
    menuOffer().ShowRewardedAd();
    w.sdks().endCover(CoverEnding::Skip);
    // Longer than the half-second load, so the press below finds a new video while the first offer
    // is still subscribed.
    w.seconds(1.1);
    EXPECT_TRUE(menuOffer().pending());
    menuOffer().ShowRewardedAd();
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 1u);
    finishVideo();
    // 300 from the first video plus a single 250; a doubled subscription would have made it 800.
    EXPECT_EQ(bank().getTotalEarnedCoins(), 550);
}

TEST_F(Offers, ASkippedVideoPaysNothingAndTheNextFinishedOnePays) {
    bootMenu();
    menuOffer().ShowRewardedAd();
    w.sdks().endCover(CoverEnding::Skip);
    w.frames(1);
    EXPECT_EQ(bank().getTotalEarnedCoins(), 50);
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 1u) << "the offer stays pending";
    w.seconds(1);  // the next video loads
    // Asks the manager directly, not the button: the handler left from the skipped video is what
    // turns 50 into 300.
    AdsManager::adsManager->ShowRewardedVideoAd();
    finishVideo();
    EXPECT_EQ(bank().getTotalEarnedCoins(), 300);
}

TEST_F(Offers, WithoutAnAdManagerAPressDoesNothing) {
    bootMenu();
    w.engine().destroy(AdsManager::adsManager->gameObject());
    // Destruction takes effect at the end of a frame, so the manager is still there until this has
    // run.
    w.frames(1);
    menuOffer().ShowRewardedAd();
    EXPECT_EQ(AdsManager::rewardedCompleted.size(), 0u);
    EXPECT_EQ(w.sdks().coverName(), "none");
}

TEST_F(Offers, APendingOfferIsPaidAfterItsSceneHasGone) {
    w.setNetwork(true);
    w.engine().boot(0);
    w.frames(1);
    menuOffer().ShowRewardedAd();  // nothing is ready yet: the subscription waits
    EXPECT_EQ(w.sdks().coverName(), "none");
    w.engine().loadScene(1);
    w.seconds(2);
    AdsManager::adsManager->ShowRewardedVideoAd();
    // Read just before the payout, so the check doesn't depend on whether the first-run grant has
    // already been paid.
    int before = bank().getTotalEarnedCoins();
    finishVideo();
    EXPECT_EQ(bank().getTotalEarnedCoins(), before + 250);
}

// The label shows twice the reward, held between 0 and the int32 maximum, and the balance is
// capped as well. For 700 that is 50 + 1400 = 1450; for -50 nothing is added. Twice 2000000000
// doesn't fit, so the label shows 2147483647, while the balance of 50 has room for just 2147483597
// more.
TEST(DoubleRewardOffer, PaysTwiceTheLevelsRewardAndNeverLowersTheBalance) {
    struct Case {
        int32_t levelReward;
        int32_t added;
        const char* label;
    };
    for (Case c : {Case{700, 1400, "BONUS +1400"}, Case{-50, 0, "BONUS +0"},
                   Case{2000000000, 2147483647 - 50, "BONUS +2147483647"}}) {
        GameplayWorld g(1, 60, quickSdks());
        g.setNetwork(true);
        g.bootLevelFromMenu(0);
        g.seconds(4);
        ASSERT_TRUE(LevelModel_Handler::_instance);
        auto& bank = *StoreScriptHandler::storeScript;
        bank.setTotalEarnedCoins(50);
        LevelModel_Handler::_instance->levelReward = c.levelReward;
        auto offer = g.engine().findPath("Canvas/CompletePanel/DoubleRewardButton");
        ASSERT_TRUE(offer);
        auto& btn = *offer->getComponent<RewardedBtn>();
        // Cleared first, so the text checked below must have been written when the panel was
        // shown.
        btn.offerLabel->text = "";
        g.controller().completeScreen->setActive(true);  // as a won level shows it
        g.frames(1);
        EXPECT_EQ(btn.offerLabel->text, c.label) << "the label says what a video pays";
        btn.ShowRewardedAd();
        ASSERT_EQ(g.sdks().coverName(), "video");
        g.sdks().endCover(CoverEnding::Finish);
        g.frames(1);
        EXPECT_EQ(bank.getTotalEarnedCoins(), 50 + c.added) << c.levelReward;
        EXPECT_FALSE(offer->activeSelf()) << "paid once: the offer leaves the panel";

        // Another finished video pays it no more, whoever asked for it.
        g.seconds(1.1);
        btn.ShowRewardedAd();
        AdsManager::adsManager->ShowRewardedVideoAd();
        // Either call above may have brought up a video, or neither; the balance must stay the
        // same both ways.
        if (g.sdks().covered()) g.sdks().endCover(CoverEnding::Finish);
        g.frames(1);
        EXPECT_EQ(bank.getTotalEarnedCoins(), 50 + c.added);
    }
}

TEST_F(Offers, ClaimSkinAndRevivePlayerOnlyUnsubscribe) {
    bootMenu();
    // Both types go through the same subscribe and finish steps as a coin offer, but the balance
    // stays at the first-run 50.
    for (auto type : {RewardedBtn::AdType::claimSkin, RewardedBtn::AdType::RevivePlayer}) {
        menuOffer().buttonType = type;
        menuOffer().ShowRewardedAd();
        finishVideo();
        EXPECT_EQ(bank().getTotalEarnedCoins(), 50);
        EXPECT_EQ(AdsManager::rewardedCompleted.size(), 0u);
        w.seconds(1);
    }
}

}  // namespace
