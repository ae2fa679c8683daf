/*
 * Drives the ads manager against offline SDKs whose state can be read as text, and checks what it
 * loads, which ad it shows, when a reward is paid and how the game behaves under a full-screen
 * cover. A typical test sets the network, boots a scene, runs enough time for the loads to answer,
 * asks for an ad and then ends the cover by hand. SDK answers usually need another frame to reach
 * the manager, hence the single frames after many steps. The network state matters at start, at
 * quit and at the moment a result arrives, so tests switch it right before the step in question.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"

#include <algorithm>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/services/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/device/Display.h"
#include "platform/device/Settings.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;
using cs::test::quickSdks;

namespace {

// Matches the whole event name, and counts repeats so that an event sent twice shows up.
int countEvents(GameplayWorld& w, const std::string& name) {
    auto events = w.sdks().storedEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const StoredEvent& e) { return e.name == name; }));
}

struct Ads : ::testing::Test {
    // The SDK settings pass through the constructor because the world is built with them; a
    // derived fixture that wants others has to hand them over here.
    explicit Ads(OfflineSdkSettings s = quickSdks()) : w(1, 60, s) {}
    GameplayWorld w;
    // Dereferences the manager's static pointer, so a scene that holds the manager has to be
    // booted first.
    AdsManager& ads() { return *AdsManager::adsManager; }
    // Boots the menu; `before` runs between the scene build and the first frame (the start
    // hooks), where scene settings can still change.
    void bootMenu(bool network, const std::function<void(AdsManager&)>& before = {}) {
        // Set before the boot because the start sequence looks at the network once and is not
        // repeated when it comes back.
        w.setNetwork(network);
        w.engine().boot(0);
        if (before) before(ads());
        w.frames(1);
    }
    // Two seconds are enough for the quick SDK settings to answer the first loads.
    void settle() { w.seconds(2); }
    std::string state() { return w.sdks().describe(); }
    // Looks for a fragment of the SDKs' state text, so the wording and order inside a fragment
    // have to match describe().
    bool has(const std::string& part) { return state().find(part) != std::string::npos; }
};

TEST_F(Ads, StartedWithoutANetworkNothingLoadsForTheRunButConsentStillShows) {
    LogCapture log;
    bootMenu(false);
    EXPECT_TRUE(MainMenuScriptHandler::mmsh->terms_Conditions->activeSelf());
    EXPECT_TRUE(log.contains("T & C Popup Called", LogLevel::Normal));
    w.setNetwork(true);  // the network comes back; the start sequence does not run again
    w.seconds(3);
    EXPECT_FALSE(ads().bannerView);
    EXPECT_FALSE(ads().interstitial);
    EXPECT_FALSE(ads().rewardedAd);
    EXPECT_FALSE(ads().Initialized);
    EXPECT_EQ(ads().rateLink(), "");
    // Both requests are made with nothing loaded: they have to leave the screen uncovered.
    ads().ShowAd();
    ads().ShowRewardedVideoAd();
    EXPECT_EQ(w.sdks().coverName(), "none");
    EXPECT_TRUE(has("banner none, interstitial none, rewarded none, video none"));
}

TEST_F(Ads, WithANetworkTheStartLoadsEverythingAndKeepsTheDisplayAwake) {
    // Set to another value first, so that never sleeping can only come from the boot.
    display::setSleepTimeout(0);
    bootMenu(true);
    EXPECT_EQ(display::sleepTimeout(), display::kNeverSleep);
    settle();
    EXPECT_TRUE(has("banner loaded, interstitial loaded, rewarded loaded, video ready"));
    EXPECT_TRUE(has("video banner hidden")) << "the top banner was requested";
    EXPECT_TRUE(ads().isBannerShown);
    EXPECT_EQ(ads().Appid, ads().Admob_App_id);
    EXPECT_EQ(ads().Banner_id, ads().Admob_Banner);
    EXPECT_EQ(ads().rateLink(),
              "https://play.google.com/store/apps/details?id=" + ads().packageName);
    EXPECT_TRUE(w.engine().findPath("Canvas/AdBanner")) << "the banner strip is drawn";
    // The menu's own canvas keeps its top row clear of the strip.
    auto menu = w.engine().findPath("Canvas/MainMenu");
    ASSERT_TRUE(menu);
    auto canvas = menu->transform().root().gameObject().getComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_GT(canvas->topInset, 96.0f);
}

TEST(AdsSwitches, EachSwitchHoldsBackItsSdks) {
    struct Case {
        bool ads, vexo, admob;
        const char* state;
        bool bannerShown;
    };
    for (Case c : {Case{false, true, true,
                        "banner none, interstitial none, rewarded none, video none", false},
                   Case{true, true, false,
                        "banner none, interstitial none, rewarded none, video ready", false},
                   Case{true, false, true,
                        "banner loaded, interstitial loaded, rewarded loaded, video none", true}}) {
        GameplayWorld w(1, 60, quickSdks());
        w.setNetwork(true);
        w.engine().boot(0);
        auto& m = *AdsManager::adsManager;
        // The switches are changed between the boot and the first frame, because the start hooks
        // that read them run in that frame. In the first case canCallAds is off and holds back
        // both SDKs although their own switches are on.
        m.canCallAds = c.ads;
        m.canCallVexoAds = c.vexo;
        m.canCallAdmobAds = c.admob;
        w.seconds(3);
        std::string state = w.sdks().describe();
        EXPECT_NE(state.find(c.state), std::string::npos) << state;
        EXPECT_EQ(m.isBannerShown, c.bannerShown) << state;
        EXPECT_NE(state.find("video banner hidden"), std::string::npos)
            << "the video banner waits for a banner request that never came: " << state;
    }
}

TEST_F(Ads, ShowAdTriesTheInterstitialFirstThenTheVideoSdk) {
    bootMenu(true);
    settle();
    LogCapture log;
    ads().ShowAd();
    EXPECT_TRUE(log.contains("Add Call Made", LogLevel::Error));
    EXPECT_EQ(w.sdks().coverName(), "interstitial");
    EXPECT_TRUE(has("video ready")) << "the video SDK was not touched";
    // The opened and closed messages arrive with the next frame, not inside the call that opens or
    // ends the cover.
    w.frames(1);
    EXPECT_TRUE(log.contains("HandleInterstitialOpened event received", LogLevel::Normal));
    w.sdks().endCover(CoverEnding::Close);
    w.frames(1);
    EXPECT_TRUE(log.contains("HandleInterstitialClosed event received", LogLevel::Normal));

    // No second interstitial is requested: the next one comes from the video SDK.
    ads().ShowAd();
    EXPECT_TRUE(log.contains("ShowAds", LogLevel::Normal));
    EXPECT_EQ(w.sdks().coverName(), "video");
    EXPECT_TRUE(has("interstitial shown"));
    w.sdks().endCover(CoverEnding::Skip);
    ads().ShowAd();  // the video is loading again: nothing is ready
    EXPECT_EQ(w.sdks().coverName(), "none");
}

TEST_F(Ads, RewardedVideosComeFromTheVideoSdkFirst) {
    bootMenu(true);
    settle();
    // Both kinds are ready at this point, so the cover shows which one is preferred. The order is
    // the reverse of ShowAd, which tries the video SDK last.
    ads().ShowRewardedVideoAd();
    EXPECT_EQ(w.sdks().coverName(), "video");
    EXPECT_TRUE(has("rewarded loaded")) << "the primary rewarded ad stays for later";
}

struct AdsWithoutVideo : Ads {
    // Static, because it runs to produce the argument for the base constructor, before the fixture
    // itself exists.
    static OfflineSdkSettings noVideo() {
        auto s = quickSdks();
        // With no fill the video SDK never has an ad ready, so the rewarded request has to fall
        // back to the primary ad.
        s.videoFill = 0;
        return s;
    }
    AdsWithoutVideo() : Ads(noVideo()) {}
};

TEST_F(AdsWithoutVideo, OnlyThePrimaryRewardedAdShowsAndTheNextLoadsAtOnce) {
    bootMenu(true);
    settle();
    // Kept for comparison: showing the ad replaces the manager's rewardedAd with a new one that is
    // already loading.
    auto shown = ads().rewardedAd;
    ads().ShowRewardedVideoAd();
    EXPECT_EQ(w.sdks().coverName(), "rewarded");
    ASSERT_TRUE(ads().rewardedAd);
    EXPECT_NE(ads().rewardedAd, shown);
    EXPECT_TRUE(has("rewarded loading"));

    int raised = 0;
    AdsManager::rewardedCompleted.subscribe({nullptr, "count", [&] { ++raised; }});
    LogCapture log;
    w.seconds(5.1);  // the countdown earns the reward while the ad is still up
    // The reward is raised when the countdown ends. The same count is checked again after the
    // close, so that closing the ad does not pay a second time.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(
        log.contains("HandleRewardedAdRewarded event received for 10 coins", LogLevel::Normal));
    w.sdks().endCover(CoverEnding::Close);
    w.frames(1);
    EXPECT_TRUE(log.contains("HandleRewardedAdClosed event received", LogLevel::Normal));
    EXPECT_EQ(raised, 1);
}

TEST_F(AdsWithoutVideo, ARewardedAdClosedEarlyEarnsNothing) {
    bootMenu(true);
    settle();
    int raised = 0;
    AdsManager::rewardedCompleted.subscribe({nullptr, "count", [&] { ++raised; }});
    ads().ShowRewardedVideoAd();
    // Closed after 2 s, before the countdown of about five seconds has earned anything.
    w.seconds(2);
    w.sdks().endCover(CoverEnding::Close);
    w.seconds(1);
    EXPECT_EQ(raised, 0);
}

TEST(AdsVideoEndings, OnlyAFinishedVideoWithANetworkPays) {
    struct Case {
        CoverEnding ending;
        bool network;  // at the moment the result arrives
        int raised, events;
        const char* line;
    };
    for (Case c : {Case{CoverEnding::Finish, true, 1, 1,
                        "AdsManger : Video completed - Offer a reward to the player"},
                   Case{CoverEnding::Skip, true, 0, 0,
                        "AdsManger : Video was skipped - Do NOT reward the player"},
                   Case{CoverEnding::Fail, true, 0, 0, "AdsManger : Video failed to show"},
                   Case{CoverEnding::Finish, false, 0, 0, nullptr}}) {
        GameplayWorld w(1, 60, quickSdks());
        w.setNetwork(true);
        w.engine().boot(0);
        w.seconds(2);
        int raised = 0;
        AdsManager::rewardedCompleted.subscribe({nullptr, "count", [&] { ++raised; }});
        AdsManager::adsManager->ShowRewardedVideoAd();
        ASSERT_EQ(w.sdks().coverName(), "video");
        // Started after the video is on screen, so it holds just the lines that the result causes.
        // The case without a network relies on that, as it expects no line whatever.
        LogCapture log;
        // Switched before the cover ends, because the manager checks the network when the result
        // arrives. The ad itself was loaded and shown with a network in each case.
        w.setNetwork(c.network);
        w.sdks().endCover(c.ending);
        w.frames(1);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(countEvents(w, "AdManager: Vexo"), c.events);
        if (c.line)
            EXPECT_TRUE(log.contains(c.line, LogLevel::Normal)) << c.line;
        else
            EXPECT_TRUE(log.lines().empty()) << "nothing is logged without a network";
        if (c.events) {
            auto events = w.sdks().storedEvents();
            auto it = std::find_if(events.begin(), events.end(), [](const StoredEvent& e) {
                return e.name == "AdManager: Vexo";
            });
            // Compared as one whole text, so the spelling and spacing of the key count.
            EXPECT_EQ(it->parameters, R"({"Rewareded Event ":"Completed"})");
        }
    }
}

TEST_F(Ads, ACallbackForAManagerThatIsGoneFindsNobody) {
    bootMenu(true);
    // Only the first frame has run, so the loads are still under way when their manager is
    // destroyed.
    w.engine().destroy(ads().gameObject());
    LogCapture log;
    settle();  // the loads answer after the manager has gone
    for (const auto& l : log.from(Subsystem::Ads))
        ADD_FAILURE() << "the ads still answered: " << l.text;
}

TEST(AdsQuit, SendsUserLeftTheGameOnlyWithANetwork) {
    for (bool network : {false, true}) {
        GameplayWorld fresh(1, 60, quickSdks());
        // Each run starts with a network and changes it just before quitting, so the result
        // depends on the state at the quit and not at the start.
        fresh.setNetwork(true);
        fresh.engine().boot(0);
        fresh.frames(1);
        fresh.setNetwork(network);
        fresh.engine().quit();
        EXPECT_EQ(countEvents(fresh, "User left the game"), network ? 1 : 0) << network;
    }
}

TEST_F(Ads, TheSocialScreenStopsTheGameAndResumesItAtFullSpeed) {
    bootMenu(true);
    settle();
    // A scale other than 0 and 1 tells the cases apart: 0 while the social screen is up, and 1
    // rather than the earlier 0.01 after it closes.
    w.engine().setTimeScale(0.01f);  // paused behind a dialog
    ads().FaceeBookLogin();
    EXPECT_EQ(w.sdks().coverName(), "social login");
    w.frames(1);
    EXPECT_EQ(w.engine().timeScale(), 0.0f);
    w.sdks().endCover(CoverEnding::Finish);
    w.frames(1);
    EXPECT_EQ(w.engine().timeScale(), 1.0f) << "showing the game again overrides the pause";
    auto events = w.sdks().storedEvents();
    auto login = std::find_if(events.begin(), events.end(),
                              [](const StoredEvent& e) { return e.name == "log in"; });
    ASSERT_NE(login, events.end());
    EXPECT_EQ(login->parameters, R"({"permissions":"public_profile, email, user_friends"})");
    EXPECT_EQ(countEvents(w, "activate app"), 1) << "the completion callback activates the app";
}

TEST_F(Ads, WithoutANetworkTheSocialCallbacksChangeNothing) {
    bootMenu(true);
    settle();
    ads().FaceeBookLogin();
    // Cut after the login screen opens but before its callback is delivered in the next frame.
    // With a network that callback would set the time scale to 0.
    w.setNetwork(false);
    w.frames(1);
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
    w.sdks().endCover(CoverEnding::Close);
    w.frames(1);
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
}

}  // namespace

namespace {

TEST_F(Ads, TheSettingsDialogAndTheReturnFromALevelAskForAnInterstitial) {
    bootMenu(true);
    settle();
    // Uses up the one interstitial, so that the later request on the way back from a level has to
    // be answered by the video SDK.
    MainMenuScriptHandler::mmsh->SettingsDialoge();
    EXPECT_EQ(w.sdks().coverName(), "interstitial");
    w.sdks().endCover(CoverEnding::Close);
    w.seconds(1);

    // Back from a level the loading sequence asks again; the video SDK answers this time.
    w.engine().loadScene(1);
    // Running the level leaves ComingFromGP set in the preferences, which marks the next menu
    // start as a return from a level.
    w.frames(2);
    EXPECT_EQ(w.prefs().getInt("ComingFromGP"), 1);
    w.engine().loadScene(0);
    w.frames(1);
    EXPECT_EQ(w.sdks().coverName(), "none") << "not before the loading overlay goes";
    w.seconds(2.1);
    EXPECT_EQ(w.sdks().coverName(), "video");
}

TEST_F(Ads, APauseInALevelAsksForOneInterstitialAndEscapeClosesItWithoutPausingAgain) {
    w.setNetwork(true);
    w.bootLevelFromMenu(0);
    w.seconds(3);
    auto& game = w.controller();
    game.pauseGameDialoug();
    // The paused game runs at a hundredth of its speed, so 31 s of real time give 0.31 s of game
    // time, just past the delay.
    w.seconds(31);  // 0.3 s of game time at a hundredth of the speed
    EXPECT_EQ(w.sdks().coverName(), "interstitial");
    // The game is resumed while the ad is still up. If Escape reached the game now, it would open
    // the pause screen, which the check below would notice.
    game.resumeGameplay();
    w.engine().input().pressKey("Escape");
    w.frames(1);
    EXPECT_EQ(w.sdks().coverName(), "none");
    EXPECT_FALSE(game.pauseScreen->activeSelf()) << "Escape answered the ad, not the game";
    game.pauseGameDialoug();
    w.seconds(31);
    EXPECT_EQ(w.sdks().coverName(), "none") << "one request per scene";
}

TEST_F(Ads, ANetworkBlipAtStartOnlyDelaysRewardedVideosWhileTheInterstitialLoadsOnce) {
    bootMenu(true);
    w.setNetwork(false);  // every first load answers while the network is away
    // Long enough for the first loads to fail, but short of the first rewarded retry. That retry
    // then finds the network back, while the failed interstitial gets no second try.
    w.seconds(1.5);
    EXPECT_TRUE(has("interstitial failed, rewarded failed, video failed")) << state();
    w.setNetwork(true);
    w.seconds(3.5);
    EXPECT_TRUE(has("interstitial failed, rewarded loaded, video ready")) << state();
    EXPECT_TRUE(ads().rewardedVideoReady());
}

TEST_F(Ads, FailedRewardedFillsAreRetriedLaterEachTimeUpToAMinute) {
    bootMenu(true);
    w.setNetwork(false);
    LogCapture log;
    // The waits alone put the eighth failure at 182.5 s and the ninth at 242.5 s, so 200 s lies
    // between the two.
    w.seconds(200);
    int failures = 0;
    for (const auto& line : log.lines())
        failures += line.text.rfind("HandleRewardedAdFailedToLoad", 0) == 0;
    // At 0.5 s, then after 2, 4, 8, 16, 32 and 60, 60 s of backing off.
    EXPECT_EQ(failures, 8);
}

TEST_F(Ads, AFullScreenAdStopsTheMatchAndItsSoundUntilItCloses) {
    w.setNetwork(true);
    w.bootLevelFromMenu(1);  // a versus level: the match runs at full speed
    // Takes the loading screen's display time out, so that the match is well under way after the 8
    // s below.
    w.controller().loadingScreenDisplayTime = 0;
    w.seconds(8);
    auto& game = w.controller();
    // Pausing and resuming at once still leaves the interstitial request pending, so the ad opens
    // over a match at full speed rather than over a paused one.
    game.pauseGameDialoug();
    game.resumeGameplay();  // the interstitial comes 0.3 s of game time after the pause
    ASSERT_TRUE(w.runUntil([&] { return w.sdks().coverName() == "interstitial"; }, 1));
    ASSERT_EQ(w.engine().timeScale(), 1.0f);
    // Taken while the ad is up. The checks after 30 s compare exactly, since not even a single
    // frame of game time may pass under the cover.
    const float clock = game.time;
    const double gameTime = w.engine().time();
    const int32_t scores[] = {game.playerScore, game.npcScore};
    const Vec3 ball = game.currentBall->transform().position();
    EXPECT_TRUE(AudioBackend::current().suspended());

    w.seconds(30);
    EXPECT_EQ(game.time, clock);
    EXPECT_EQ(w.engine().time(), gameTime);
    EXPECT_EQ(game.playerScore, scores[0]);
    EXPECT_EQ(game.npcScore, scores[1]);
    EXPECT_EQ(game.currentBall->transform().position(), ball);
    EXPECT_FALSE(game.pauseScreen->activeSelf()) << "not the player's pause";
    // The ad stops the game without touching the time scale, so a pause or slow motion set by the
    // game itself is not overwritten.
    EXPECT_EQ(w.engine().timeScale(), 1.0f);

    w.sdks().endCover(CoverEnding::Close);
    // Sound is back as soon as the cover ends, before another frame has run.
    EXPECT_FALSE(AudioBackend::current().suspended());
    w.seconds(1);
    // The match clock counts down. One second after the close it is one second lower, not 31, so
    // the time under the ad is not made up.
    EXPECT_NEAR(game.time, clock - 1.0f, 0.02f) << "the clock goes on without a jump";
    EXPECT_EQ(w.sdks().coverName(), "none");
}

TEST(AdsSettings, EverySceneSettingComesFromTheBuildSettings) {
    auto parsed = Settings::parse(R"(
[store]
package = "com.example.cars"
[ads]
admob_banner = "banner-unit"
vexo_id_android = "777"
can_call_vexo_ads = false
testing_mode = false
banner_position = "BottomLeft"
[publishing]
account = "Lorvane"
[accounts.Lorvane]
privacy = "https://lorvane.example/privacy"
more_apps = "https://lorvane.example/games"
)",
                                  "test.toml");
    // Installed before the world exists, because the manager takes its values while the scene is
    // booted; no frame is run before the checks. If the text did not parse, std::get would throw
    // here.
    Settings::install(std::get<Settings>(parsed));
    {
        GameplayWorld w;
        w.engine().boot(0);
        auto& m = *AdsManager::adsManager;
        EXPECT_EQ(m.packageName, "com.example.cars");
        EXPECT_EQ(m.Admob_Banner, "banner-unit");
        EXPECT_EQ(m.Vexo_ID_Android, "777");
        EXPECT_FALSE(m.canCallVexoAds);
        // Has no entry in the text above, so it keeps its default of true while its neighbour is
        // switched off.
        EXPECT_TRUE(m.canCallAdmobAds);
        EXPECT_FALSE(m.testingMode);
        EXPECT_EQ(m.Banner_Position, AdsManager::BannerPosition::BottomLeft);
        EXPECT_EQ(m.launch_AccountName, AdsManager::launchingAccountName::Lorvane);
        ASSERT_EQ(m.privacyLinks.size(), 6u);
        // Index 5 belongs to the publishing account chosen above. The more-apps entry at index 4
        // is not named in the text and still holds its built-in link.
        EXPECT_EQ(m.privacyLinks[5], "https://lorvane.example/privacy");
        EXPECT_EQ(m.privacyLink, "https://lorvane.example/privacy")
            << "resolved by the consent check";
        EXPECT_EQ(m.moreAppsLink(), "https://lorvane.example/games");
        EXPECT_EQ(m.moreAppsLinks[4], "https://play.google.com/store/apps/developer?id=Pellwick");
    }
    // Settings are shared by the whole test program, so they are emptied again for later tests.
    // The inner block ends the world first.
    Settings::install({});
}

}  // namespace
