#pragma once

#include <memory>
#include <string>

#include "platform/sdk/MobileAds.h"
#include "platform/sdk/VideoAds.h"

namespace cs {

class OfflineSdks;

// Where an offline ad is in its life.
enum class OfflineAdState { Idle, Loading, Loaded, NoFill, Showing, Shown, Destroyed };
const char* describe(OfflineAdState state);

// The primary ad SDK offline: loads fill by chance after a delay, shows full-screen overlays.
class OfflineMobileAds final : public MobileAds {
public:
    explicit OfflineMobileAds(OfflineSdks& host) : host_(host) {}

    void initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    bool initialized() const { return initialized_; }
    // The newest ad of each kind, for the console and the banner strip.
    OfflineAdState bannerState() const;
    std::string bannerUnit() const;
    OfflineAdState interstitialState() const;
    OfflineAdState rewardedState() const;

private:
    OfflineSdks& host_;
    bool initialized_ = false;
    std::weak_ptr<class OfflineBanner> banner_;
    std::weak_ptr<class OfflineInterstitial> interstitial_;
    std::weak_ptr<class OfflineRewarded> rewarded_;
};

// The video-ad SDK offline: ready a while after initialising, one video at a time.
class OfflineVideoAds final : public VideoAds {
public:
    explicit OfflineVideoAds(OfflineSdks& host) : host_(host) {}

    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool isReady() const override { return initialized_ && ready_; }
    void show() override;
    void show(const std::string& placement, std::function<void(VideoResult)> result) override;
    void bannerShow(const std::string& placement) override;
    void bannerSetPosition(VideoBannerPosition position) override { bannerPosition_ = position; }
    void bannerHide() override;

    std::string state() const;
    bool bannerShown() const { return bannerShown_; }
    const std::string& bannerPlacement() const { return bannerPlacement_; }

private:
    void load();

    OfflineSdks& host_;
    bool initializing_ = false, initialized_ = false;
    bool loading_ = false, ready_ = false, showing_ = false;
    bool bannerShown_ = false;
    int failures_ = 0;  // failed loads in a row
    std::string bannerPlacement_;
    VideoBannerPosition bannerPosition_ = VideoBannerPosition::BottomCenter;
};

}  // namespace cs
