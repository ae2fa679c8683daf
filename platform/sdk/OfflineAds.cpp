/*
 * Plays the part of two ad SDKs without a network service: loads are answered by a draw and a
 * delay, and full-screen ads are shown as covers on the host. A load sets a loading state, draws
 * the fill at once and queues the answer through the host's deliver. Showing hands the host a
 * Cover whose onEnd turns the way it ended into the game's callbacks. Only one cover is accepted
 * at a time, so the showing state is set after the host has agreed. The primary SDK's ads are
 * objects owned by the game, while the video SDK is a single slot that reloads itself.
 */
#include "platform/sdk/OfflineAds.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/OfflineSdks.h"

namespace cs {

const char* describe(OfflineAdState state) {
    switch (state) {
        case OfflineAdState::Idle:
            return "none";
        case OfflineAdState::Loading:
            return "loading";
        case OfflineAdState::Loaded:
            return "loaded";
        case OfflineAdState::NoFill:
            // Covers a missing network as well as an empty draw, since startLoad uses NoFill for
            // both.
            return "failed";
        case OfflineAdState::Showing:
            return "showing";
        case OfflineAdState::Shown:
            return "shown";
        case OfflineAdState::Destroyed:
            return "destroyed";
    }
    return "?";
}

namespace {

// Calls a callback that the game may have left unset.
template <class F, class... A>
void fire(const F& f, A&&... args) {
    // Calling an empty std::function would throw.
    if (f) f(std::forward<A>(args)...);
}

// Starts a load: fill is drawn now, the answer comes after the latency, and an ad that has been
// destroyed or dropped by then hears nothing.
template <class Ad, class OnLoaded, class OnFailed>
void startLoad(OfflineSdks& host, const std::shared_ptr<Ad>& ad, OnLoaded loaded, OnFailed failed) {
    ad->state = OfflineAdState::Loading;
    bool filled = host.roll(host.settings().adFill);
    std::weak_ptr<Ad> weak = ad;
    host.deliver(host.settings().adLatency, [&host, weak, filled, loaded, failed] {
        auto a = weak.lock();
        // The state check also settles overlapping loads: when loadAd is called twice, the first
        // answer moves the ad out of Loading and the second is ignored.
        if (!a || a->state != OfflineAdState::Loading) return;
        // The network is looked at when the answer is due, not when the load began, and its
        // failure takes priority over the draw.
        if (!host.engine().networkReachable()) {
            a->state = OfflineAdState::NoFill;
            failed(*a, "Network error");
        } else if (!filled) {
            a->state = OfflineAdState::NoFill;
            failed(*a, "No fill");
        } else {
            a->state = OfflineAdState::Loaded;
            loaded(*a);
        }
        host.refreshOverlay();
    });
}

// Seconds before the next try after `failures` failed loads in a row: 2, 4, 8 ... at most 60,
// as caching SDKs back off.
double retryDelay(int failures) {
    // Five failures give 32 s and six give 60 rather than 64. The cut-off also keeps the shift
    // from overflowing after a long run of failures.
    return failures >= 6 ? 60.0 : double(1 << std::max(failures, 1));
}

}  // namespace

// A banner has no show step: it goes from Loading to Loaded or NoFill. Destroyed is final, as
// later loads return at once and a pending answer finds the state changed.
class OfflineBanner final : public BannerView, public std::enable_shared_from_this<OfflineBanner> {
public:
    OfflineBanner(OfflineSdks& host, std::string unit) : host_(host), unit(std::move(unit)) {}
    void loadAd(const AdRequest&) override {
        if (state == OfflineAdState::Destroyed) return;
        startLoad(
            host_, shared_from_this(), [](OfflineBanner& b) { fire(b.events.onAdLoaded); },
            [](OfflineBanner& b, const std::string& m) { fire(b.events.onAdFailedToLoad, m); });
    }
    void destroy() override {
        state = OfflineAdState::Destroyed;
        host_.refreshOverlay();
    }

    OfflineSdks& host_;
    std::string unit;
    OfflineAdState state = OfflineAdState::Idle;
};

// One load serves one showing: afterwards the state is Shown, isLoaded is false, and the game has
// to call loadAd again. Unlike the rewarded ad, it neither retries a failed load nor reports a
// show that came too early.
class OfflineInterstitial final : public InterstitialAd,
                                  public std::enable_shared_from_this<OfflineInterstitial> {
public:
    explicit OfflineInterstitial(OfflineSdks& host) : host_(host) {}
    void loadAd(const AdRequest&) override {
        // A load during a showing would overwrite Showing, which onEnd tests to tell whether the
        // ad was destroyed meanwhile.
        if (state == OfflineAdState::Destroyed || state == OfflineAdState::Showing) return;
        startLoad(
            host_, shared_from_this(), [](OfflineInterstitial& i) { fire(i.events.onAdLoaded); },
            [](OfflineInterstitial& i, const std::string& m) {
                fire(i.events.onAdFailedToLoad, m);
            });
    }
    bool isLoaded() const override { return state == OfflineAdState::Loaded; }
    void show() override {
        if (!isLoaded()) return;
        std::shared_ptr<OfflineInterstitial> self = shared_from_this();  // kept while on screen
        OfflineSdks::Cover c;
        c.kind = OfflineSdks::CoverKind::Interstitial;
        c.title = "Test ad: interstitial";
        c.onEnd = [this, self](CoverEnding, bool) {
            // An ad destroyed while on screen stays Destroyed, but its onAdClosed still fires.
            if (state == OfflineAdState::Showing) state = OfflineAdState::Shown;
            host_.deliver(0, [self] { fire(self->events.onAdClosed); });
        };
        // A refused cover leaves the state at Loaded, so the same ad can be shown later.
        if (!host_.cover(std::move(c))) {
            log::info(Subsystem::Ads, "ads: an interstitial cannot show over another ad");
            return;
        }
        state = OfflineAdState::Showing;
        host_.deliver(0, [self] { fire(self->events.onAdOpening); });
    }
    void destroy() override { state = OfflineAdState::Destroyed; }

    OfflineSdks& host_;
    OfflineAdState state = OfflineAdState::Idle;
};

// Adds two things to the interstitial's cycle: a reward, and its own retries after failed loads.
// Each way a show can fail reaches the game as onAdFailedToShow.
class OfflineRewarded final : public RewardedAd,
                              public std::enable_shared_from_this<OfflineRewarded> {
public:
    explicit OfflineRewarded(OfflineSdks& host) : host_(host) {}
    void loadAd(const AdRequest& request) override {
        if (state == OfflineAdState::Showing) return;
        // Kept so that retryLater can repeat the load with the same request.
        request_ = request;
        startLoad(
            host_, shared_from_this(),
            [](OfflineRewarded& r) {
                r.failures_ = 0;
                fire(r.onAdLoaded);
            },
            [](OfflineRewarded& r, const std::string& m) {
                // Queued before the callback, which may itself call loadAd; if the state is no
                // longer NoFill when the retry comes due, the retry does nothing.
                r.retryLater();
                fire(r.onAdFailedToLoad, m);
            });
    }
    bool isLoaded() const override { return state == OfflineAdState::Loaded; }
    void show() override {
        // An ad on screen is kept by the SDK until it closes, and keeps reporting, even when
        // the game has let go of it.
        std::shared_ptr<OfflineRewarded> self = shared_from_this();
        auto later = [this](auto fn) { host_.deliver(0, std::move(fn)); };
        if (!isLoaded()) {
            later([self] { fire(self->onAdFailedToShow, "Ad not ready"); });
            return;
        }
        // Both the end of the countdown and a Finish ending can call this, and earned_ lets only
        // the first one through.
        auto earn = [this, self] {
            if (earned_) return;
            earned_ = true;
            host_.deliver(0, [self] { fire(self->onUserEarnedReward, AdReward{10, "coins"}); });
        };
        OfflineSdks::Cover c;
        c.kind = OfflineSdks::CoverKind::Rewarded;
        c.title = "Test ad: rewarded video";
        c.countdown = host_.settings().rewardedSeconds;
        // The reward is earned while the ad is still up, so closing it after the countdown does
        // not lose it.
        c.onCountdownDone = earn;
        // Closing early gives only onAdClosed. Finish queues the reward first and then onAdClosed.
        // Fail gives onAdFailedToShow in place of onAdClosed.
        c.onEnd = [this, self, earn, later](CoverEnding how, bool) {
            state = OfflineAdState::Shown;
            if (how == CoverEnding::Fail) {
                later([self] { fire(self->onAdFailedToShow, "Video could not play"); });
                return;
            }
            if (how == CoverEnding::Finish) earn();
            later([self] { fire(self->onAdClosed); });
        };
        if (!host_.cover(std::move(c))) {
            later([self] { fire(self->onAdFailedToShow, "Another ad is showing"); });
            return;
        }
        state = OfflineAdState::Showing;
        later([self] { fire(self->onAdOpening); });
    }

    OfflineSdks& host_;
    OfflineAdState state = OfflineAdState::Idle;

private:
    // A failed fill is tried again, later each time, for as long as the game holds the ad.
    void retryLater() {
        ++failures_;
        // A weak pointer, so that a waiting retry does not keep alive an ad the game has let go
        // of.
        std::weak_ptr<OfflineRewarded> weak = shared_from_this();
        host_.deliver(retryDelay(failures_), [weak] {
            if (auto r = weak.lock(); r && r->state == OfflineAdState::NoFill)
                r->loadAd(r->request_);
        });
    }

    bool earned_ = false;
    int failures_ = 0;  // failed loads in a row
    AdRequest request_;
};

// ---------------------------------------------------------------- primary SDK

void OfflineMobileAds::initialize(std::function<void()> done) {
    host_.deliver(0, [this, done] {
        // Set before done runs, so the callback already sees the SDK as initialised.
        initialized_ = true;
        if (done) done();
    });
}

std::shared_ptr<BannerView> OfflineMobileAds::createBanner(const std::string& adUnitId, AdSize,
                                                           AdPosition) {
    auto b = std::make_shared<OfflineBanner>(host_, adUnitId);
    // Only a weak link to the newest banner is kept, for the state queries; the game holds the ad.
    // The size and position are not used.
    banner_ = b;
    return b;
}

std::shared_ptr<InterstitialAd> OfflineMobileAds::createInterstitial(const std::string&) {
    auto i = std::make_shared<OfflineInterstitial>(host_);
    interstitial_ = i;
    return i;
}

std::shared_ptr<RewardedAd> OfflineMobileAds::createRewarded(const std::string&) {
    auto r = std::make_shared<OfflineRewarded>(host_);
    rewarded_ = r;
    return r;
}

// Idle is the answer both before a banner is made and after the game has released it; the
// interstitial and rewarded queries work the same way.
OfflineAdState OfflineMobileAds::bannerState() const {
    auto b = banner_.lock();
    return b ? b->state : OfflineAdState::Idle;
}

std::string OfflineMobileAds::bannerUnit() const {
    auto b = banner_.lock();
    return b ? b->unit : std::string();
}

OfflineAdState OfflineMobileAds::interstitialState() const {
    auto i = interstitial_.lock();
    return i ? i->state : OfflineAdState::Idle;
}

OfflineAdState OfflineMobileAds::rewardedState() const {
    auto r = rewarded_.lock();
    return r ? r->state : OfflineAdState::Idle;
}

// ---------------------------------------------------------------- video SDK

void OfflineVideoAds::initialize(const std::string&, bool) {
    // A repeated call is ignored, both during the delay and afterwards. initializing_ stays set,
    // which is why state tests initialized_ before it.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    host_.deliver(host_.settings().videoInitDelay, [this] {
        initialized_ = true;
        load();
    });
}

// Fills the single video slot. The fill is drawn now and the network is checked when the answer
// comes. Misses in a row wait 2, 4, 8 s and so on before the next try, and a success sets the
// count back to 0.
void OfflineVideoAds::load() {
    loading_ = true;
    bool filled = host_.roll(host_.settings().videoFill);
    host_.deliver(host_.settings().videoLatency, [this, filled] {
        loading_ = false;
        ready_ = filled && host_.engine().networkReachable();
        if (ready_) {
            failures_ = 0;
            return;
        }
        // No fill: try again later, as the real SDK keeps its cache filled.
        host_.deliver(retryDelay(++failures_), [this] {
            // The slot may have been filled, or another load begun, during the wait. While a video
            // is showing, its onEnd starts the next load.
            if (!ready_ && !loading_ && !showing_) load();
        });
    });
}

void OfflineVideoAds::show() {
    show("video", nullptr);
}

void OfflineVideoAds::show(const std::string& placement, std::function<void(VideoResult)> result) {
    // The result goes through deliver even for an immediate failure, so the game's callback is not
    // called from inside show. Without a callback nothing is queued.
    auto report = [this, result](VideoResult r) {
        if (result) host_.deliver(0, [result, r] { result(r); });
    };
    if (!isReady() || showing_) {
        report(VideoResult::Failed);
        return;
    }
    const std::string& forced = host_.settings().videoOutcome;
    if (forced == "failed") {
        // A forced failure uses up the ready video and starts a new load, as a played one would.
        ready_ = false;
        report(VideoResult::Failed);
        load();
        return;
    }
    OfflineSdks::Cover c;
    c.kind = OfflineSdks::CoverKind::Video;
    c.title = "Test video ad: " + placement;
    c.countdown = host_.settings().videoSeconds;
    // The capture copies the forced outcome, so changing the setting while the video plays does
    // not affect this showing.
    c.onEnd = [this, report, forced](CoverEnding how, bool countdownDone) {
        showing_ = false;
        // Close depends on the countdown: closing a 5 s video after 3 s is Skipped, and after the
        // countdown it is Finished. The forced outcomes below can swap those two but leave Failed
        // alone.
        VideoResult r = how == CoverEnding::Finish ? VideoResult::Finished
                        : how == CoverEnding::Fail ? VideoResult::Failed
                        : how == CoverEnding::Skip ? VideoResult::Skipped
                        : countdownDone            ? VideoResult::Finished
                                                   : VideoResult::Skipped;
        if (r != VideoResult::Failed && forced == "finished") r = VideoResult::Finished;
        if (r != VideoResult::Failed && forced == "skipped") r = VideoResult::Skipped;
        report(r);
        load();
    };
    // Nothing has been changed yet at this point, so after a refusal the video is still ready for
    // another try.
    if (!host_.cover(std::move(c))) {
        report(VideoResult::Failed);
        return;
    }
    ready_ = false;
    showing_ = true;
}

void OfflineVideoAds::bannerShow(const std::string& placement) {
    // A call before initialisation is dropped, not remembered, so the game has to ask again later.
    if (!initialized_) return;
    bannerShown_ = true;
    bannerPlacement_ = placement;
    host_.refreshOverlay();
}

void OfflineVideoAds::bannerHide() {
    bannerShown_ = false;
    host_.refreshOverlay();
}

// The order of the tests matters, because initialized_ stays true during loads and showings.
// Reaching "failed" means the SDK is up but has nothing ready, loading or showing, as between two
// retries.
std::string OfflineVideoAds::state() const {
    if (showing_) return "showing";
    if (ready_) return "ready";
    if (loading_) return "loading";
    if (initialized_) return "failed";
    return initializing_ ? "initialising" : "none";
}

}  // namespace cs
