#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/sdk/EventStore.h"
#include "platform/sdk/SdkWorker.h"

namespace cs {

class Engine;
class Settings;
class AdOverlay;
class OfflineMobileAds;
class OfflineVideoAds;
class OfflineAnalytics;
class OfflineSocial;

// How the offline SDKs behave: what share of ad loads fill, how long loads take (seconds of
// unscaled game time) and how a video ends.
struct OfflineSdkSettings {
    double adFill = 1;            // share of primary-SDK loads that fill, 0..1
    double adLatency = 1;         // load to loaded or failed
    double rewardedSeconds = 5;   // rewarded countdown until the reward is earned
    double videoInitDelay = 1.5;  // video SDK initialise to ready to load
    double videoFill = 1;
    double videoLatency = 1;
    double videoSeconds = 5;  // video countdown until it counts as watched
    // "watch": the player decides (watched to the end or closed early); "finished",
    // "skipped" or "failed" force that result.
    std::string videoOutcome = "watch";
    double socialInitDelay = 0.5;
    std::filesystem::path eventsFile;  // empty keeps the events table in memory
    uint64_t seed = 1;                 // for fill draws

    // Reads the [sdk] table; unknown outcomes fall back to "watch" with an error line.
    static OfflineSdkSettings fromSettings(const Settings& settings);
};

// How the player or a script ends the full-screen ad or screen on show.
enum class CoverEnding {
    Finish,  // watched to the end (a login: accepted)
    Skip,    // closed before the end
    Fail,    // the ad could not play
    Close    // the close button: counts as the end once the countdown has run out
};

// Offline stand-ins for the ad, video-ad, analytics and social SDKs, installed as the run's
// SDKs while this lives. Work and callbacks go through a worker thread and come back through
// the engine's main-thread queue; the SDK clock is the engine's unscaled time, so headless runs
// repeat exactly. Full-screen ads and the social login draw as an overlay canvas that answers
// the pointer and Escape; banners draw as a strip across the top.
class OfflineSdks final : public EngineSystem {
public:
    OfflineSdks(Engine& engine, OfflineSdkSettings settings);
    ~OfflineSdks() override;
    OfflineSdks(const OfflineSdks&) = delete;
    OfflineSdks& operator=(const OfflineSdks&) = delete;

    // ---- for the console and tests
    // What is on screen: "none", "interstitial", "rewarded", "video" or "social login".
    std::string coverName() const;
    bool covered() const { return cover_.kind != CoverKind::None; }
    // Ends what is on screen; false when nothing is.
    bool endCover(CoverEnding ending);
    // One line: each ad's state and what is on screen.
    std::string describe() const;
    // The events table so far (after the worker has written what it was given).
    std::vector<StoredEvent> storedEvents();
    const OfflineSdkSettings& settings() const { return settings_; }

    // ---- used by the stand-ins
    enum class CoverKind { None, Interstitial, Rewarded, Video, SocialLogin };
    struct Cover {
        CoverKind kind = CoverKind::None;
        std::string title;
        double countdown = 0;  // seconds until it counts as watched; 0 for none
        std::function<void()> onCountdownDone;
        std::function<void(CoverEnding, bool countdownDone)> onEnd;
        // filled in by the host
        double shownAt = 0;
        bool countdownDone = false;
    };
    Engine& engine() { return engine_; }
    double now() const;
    bool roll(double chance);
    // Runs `callback` on the main thread after `seconds` of unscaled time, by way of the worker.
    void deliver(double seconds, std::function<void()> callback);
    // Does `work` on the worker thread.
    void work(std::function<void()> job) { worker_.post(std::move(job)); }
    EventStore& store() { return store_; }
    // Puts a full-screen ad or screen up; false when one is already showing.
    bool cover(Cover c);
    void refreshOverlay();
    struct BannerStrip {
        std::string text;
    };
    std::vector<BannerStrip> banners() const;

    // ---- EngineSystem
    // After the input devices: an ad on screen takes Escape before the game sees it.
    SystemPhase phase() const override { return SystemPhase::InputOverride; }
    void sampleInput(Engine&) override;
    void sceneBuilt(Engine&) override;

private:
    struct Timer {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };

    // Stops or restarts the game's clock and sound behind a full-screen ad.
    void suspendGame(bool suspended);

    Engine& engine_;
    OfflineSdkSettings settings_;
    std::mt19937_64 random_;
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    Cover cover_;
    EventStore store_;
    std::unique_ptr<AdOverlay> overlay_;
    std::unique_ptr<OfflineMobileAds> ads_;
    std::unique_ptr<OfflineVideoAds> video_;
    std::unique_ptr<OfflineAnalytics> analytics_;
    std::unique_ptr<OfflineSocial> social_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    SdkWorker worker_;  // last: stops first, finishing what it was given
};

}  // namespace cs
