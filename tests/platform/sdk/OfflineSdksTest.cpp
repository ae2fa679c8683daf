#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/EventStore.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/OfflineSdks.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/Social.h"
#include "platform/sdk/VideoAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/TestWorld.h"

using namespace cs;

namespace {

// `w` is declared before `sdks` so that the SDKs, which were given its engine, are destroyed
// first. Call start() before ads() or video(), which dereference the current services unchecked.
struct Offline : ::testing::Test {
    test::TestWorld w;
    std::unique_ptr<OfflineSdks> sdks;
    void start(OfflineSdkSettings s = {}) {
        w.engine().setNetworkOverride(true);
        w.boot();
        sdks = std::make_unique<OfflineSdks>(w.engine(), std::move(s));
    }
    MobileAds& ads() { return *Sdks::current().ads; }
    VideoAds& video() { return *Sdks::current().video; }
};

TEST_F(Offline, ALoadAnswersOnTheFrameItsLatencyEndsWithTheFillDrawn) {
    struct Case {
        double fill;
        bool network;
        const char* answer;
    };
    // A fill of 1 or 0 takes the chance out of the draw. The third case would have been filled, so
    // its failure comes from the network alone.
    for (Case c : {Case{1, true, "loaded"}, Case{0, true, "failed: No fill"},
                   Case{1, false, "failed: Network error"}}) {
        OfflineSdkSettings s;
        s.adFill = c.fill;
        s.adLatency = 1;
        start(s);
        auto banner = ads().createBanner("unit", AdSize::Banner, AdPosition::Top);
        std::string answer;
        uint64_t frame = 0;
        banner->events.onAdLoaded = [&] { answer = "loaded", frame = w.engine().frameCount(); };
        banner->events.onAdFailedToLoad = [&](const std::string& m) {
            answer = "failed: " + m, frame = w.engine().frameCount();
        };
        uint64_t begin = w.engine().frameCount();
        banner->loadAd(AdRequestBuilder().addKeyword("game").build());
        // The network is changed after the request went out, so the answer must depend on its
        // state when the latency ends.
        w.engine().setNetworkOverride(c.network);
        // One second of latency is 60 frames: silence through frame 59, then two more frames to
        // pass the 60th. The recorded frame number pins the answer to exactly 60.
        w.frames(59);
        EXPECT_EQ(answer, "") << "not before the latency";
        w.frames(2);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(frame - begin, 60u);
        // Without this, the next start() would build new SDKs while the old ones still lived, as
        // assigning to the pointer destroys the old object last.
        sdks.reset();
    }
}

TEST_F(Offline, AnAdDroppedBeforeItsAnswerHearsNothing) {
    start();
    bool heard = false;
    {
        auto i = ads().createInterstitial("unit");
        i->events.onAdLoaded = [&] { heard = true; };
        i->loadAd({});
    }
    // The interstitial is gone by now. Waiting 90 frames outlasts the 61 within which a default
    // load is answered in the other tests, so a late callback would show up.
    w.frames(90);
    EXPECT_FALSE(heard);
}

TEST_F(Offline, AnInterstitialCoversTheScreenUntilItsCloseButtonOrEscape) {
    start();
    auto i = ads().createInterstitial("unit");
    std::vector<std::string> events;
    i->events.onAdOpening = [&] { events.push_back("opening"); };
    i->events.onAdClosed = [&] { events.push_back("closed"); };
    i->loadAd({});
    w.frames(61);
    ASSERT_TRUE(i->isLoaded());
    i->show();
    EXPECT_FALSE(i->isLoaded()) << "one show per load";
    EXPECT_EQ(sdks->coverName(), "interstitial");
    auto close = w.engine().findPath("Canvas/AdScreen/CloseButton");
    ASSERT_TRUE(close);
    w.frames(1);
    close->getComponent<Button>()->press();
    w.frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(sdks->coverName(), "none");

    // Escape answers the ad, and nothing behind it sees the key.
    i->loadAd({});
    w.frames(61);
    i->show();
    w.engine().input().pressKey("Escape");
    w.frames(1);
    EXPECT_EQ(sdks->coverName(), "none");
    EXPECT_FALSE(w.engine().input().keyDown("Escape"));
}

TEST_F(Offline, ARewardedAdEarnsItsRewardWhenTheCountdownEnds) {
    OfflineSdkSettings s;
    s.rewardedSeconds = 2;
    start(s);
    auto r = ads().createRewarded("unit");
    int earned = 0, closed = 0;
    r->onUserEarnedReward = [&](const AdReward& reward) {
        earned++;
        EXPECT_EQ(reward.amount, 10);
    };
    r->onAdClosed = [&] { closed++; };
    r->loadAd({});
    w.frames(61);
    r->show();
    // The countdown of 2 seconds is 120 frames. At 119 no reward has come and the button still
    // offers to skip; two frames later it has been earned.
    w.frames(119);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(
        w.engine().findPath("Canvas/AdScreen/CloseButton/Label")->getComponent<TextLabel>()->text,
        "SKIP");
    w.frames(2);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(closed, 0) << "the ad stays until it is closed";
    // Closing after the countdown must report the close without paying the reward a second time.
    sdks->endCover(CoverEnding::Close);
    w.frames(1);
    EXPECT_EQ(earned, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(Offline, AForcedVideoOutcomeOverridesThePlayer) {
    struct Case {
        const char* outcome;
        CoverEnding ending;
        bool covers;
        VideoResult result;
    };
    // Each ending is chosen to contradict the forced outcome: "finished" is closed early and
    // "skipped" is played to its end, yet the setting wins. "watch" forces nothing, so closing
    // early counts as skipped. "failed" never covers the screen, so endCover() is also called with
    // nothing to end.
    for (Case c : {Case{"watch", CoverEnding::Close, true, VideoResult::Skipped},
                   Case{"finished", CoverEnding::Close, true, VideoResult::Finished},
                   Case{"skipped", CoverEnding::Finish, true, VideoResult::Skipped},
                   Case{"failed", CoverEnding::Finish, false, VideoResult::Failed}}) {
        OfflineSdkSettings s;
        s.videoOutcome = c.outcome;
        start(s);
        video().initialize("game", true);
        w.seconds(3);
        ASSERT_TRUE(video().isReady()) << c.outcome;
        // Starts empty so that a callback that never came cannot pass for a result.
        std::optional<VideoResult> result;
        video().show("rewardedVideo", [&](VideoResult r) { result = r; });
        EXPECT_EQ(sdks->covered(), c.covers) << c.outcome;
        sdks->endCover(c.ending);
        w.frames(1);
        EXPECT_EQ(result, c.result) << c.outcome;
        EXPECT_FALSE(video().isReady()) << "the next video is loading";
        sdks.reset();
    }
}

TEST_F(Offline, TheSocialLoginHidesTheGameUntilThePlayerLeavesIt) {
    start();
    auto& social = *Sdks::current().social;
    std::vector<std::string> calls;
    social.initialize([&] { calls.push_back("initialised"); },
                      [&](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
    w.seconds(1);
    ASSERT_TRUE(social.isInitialized());
    social.logInWithReadPermissions({"public_profile"});
    w.frames(1);
    EXPECT_EQ(sdks->coverName(), "social login");
    w.engine().findPath("Canvas/AdScreen/ContinueButton")->getComponent<Button>()->press();
    w.frames(1);
    // The whole list is compared, so a repeated or misordered call fails as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"initialised", "hidden", "shown"}));
}

TEST(OfflineEvents, EveryEventLandsInTheTableInTheDataDirectory) {
    // The process id keeps test processes running at the same time apart, and removing the folder
    // clears what an earlier one with the same id may have left.
    auto dir =
        std::filesystem::temp_directory_path() / ("carsoccer-events-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        test::TestWorld w;
        w.boot();
        OfflineSdkSettings s;
        s.eventsFile = dir / "events.sqlite3";
        OfflineSdks sdks(w.engine(), s);
        auto& analytics = *Sdks::current().analytics;
        // This event is recorded first but waits for initialize(), while the custom event does
        // not. The custom row is therefore expected ahead of it.
        analytics.progressionEvent(ProgressionStatus::Start, "Level Start");  // held until init
        Sdks::current().events->customEvent("AdManager: Vexo",
                                            {{"Rewareded Event ", std::string("Completed")}});
        analytics.initialize();
        analytics.progressionEvent(ProgressionStatus::Fail, "Level \"Fail\"");
    }
    // The SDKs and their world went out of scope above, so the file is read after its writer has
    // gone.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "events.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT channel, name, status, parameters, time FROM events ORDER BY id", -1,
                  &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        // Joins the first four columns with bars; an empty status shows as two bars in a row.
        // sqlite3_column_text returns null for an SQL NULL, so this relies on absent values being
        // stored as empty text.
        for (int col = 0; col < 4; ++col)
            row += std::string(col ? "|" : "") +
                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        rows.push_back(row);
        // A UTC time such as 2027-01-01T00:00:00Z has 20 characters. Its value changes from run to
        // run, so just the length is checked.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4))).size(),
                  20u);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        R"(custom|AdManager: Vexo||{"Rewareded Event ":"Completed"})",
                        "progression|Level Start|start|{}",
                        "progression|Level \"Fail\"|fail|{}",
                    }));
}

TEST(OfflineEvents, AnUnusableFileKeepsTheEventsInMemory) {
    test::TestWorld w;
    w.boot();
    OfflineSdkSettings s;
    // Folders cannot be created under /proc, so opening this file fails even for a privileged
    // user.
    s.eventsFile = "/proc/no-such-dir/events.sqlite3";
    // Capturing starts before the SDKs are built, because the error is logged during their
    // construction.
    LogCapture log;
    OfflineSdks sdks(w.engine(), s);
    EXPECT_EQ(log.count(Subsystem::Sdk, LogLevel::Error), 1);
    Sdks::current().events->customEvent("User left the game");
    EXPECT_EQ(sdks.storedEvents().size(), 1u);
}

TEST(OfflineEvents, ATableThatRefusesEventsSaysSoOnce) {
    auto dir = std::filesystem::temp_directory_path() /
               ("carsoccer-events-shape-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "events.sqlite3").c_str(), &db), SQLITE_OK);
    // The file opens normally and already has an `events` table, but without the columns an event
    // needs, so the trouble appears when recording and not when opening.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE events (id INTEGER PRIMARY KEY, what TEXT)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    {
        EventStore store(dir / "events.sqlite3");
        // Five refused events must still leave a single error in the log, so a bad table cannot
        // flood it.
        for (int i = 0; i < 5; ++i)
            store.record({"2027-01-01T00:00:00Z", 0, "custom", "e", "", "{}"});
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(log.count(Subsystem::Sdk, LogLevel::Error), 1) << "one line, not one per event";
}

}  // namespace
