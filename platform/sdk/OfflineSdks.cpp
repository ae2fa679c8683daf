#include "platform/sdk/OfflineSdks.h"

#include <algorithm>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/OfflineAds.h"
#include "platform/sdk/OfflineServices.h"
#include "platform/sdk/Sdks.h"

namespace cs {

OfflineSdkSettings OfflineSdkSettings::fromSettings(const Settings& s) {
    OfflineSdkSettings o;
    // Out-of-range values are pulled in silently: 1.7 becomes 1 and -0.2 becomes 0. The fallback
    // is the struct's own default.
    auto chance = [&](const char* key, double fallback) {
        return std::clamp(s.getFloat(key, fallback), 0.0, 1.0);
    };
    auto seconds = [&](const char* key, double fallback) {
        return std::max(0.0, s.getFloat(key, fallback));
    };
    o.adFill = chance("sdk.ad_fill", o.adFill);
    o.adLatency = seconds("sdk.ad_latency", o.adLatency);
    o.rewardedSeconds = seconds("sdk.rewarded_seconds", o.rewardedSeconds);
    o.videoInitDelay = seconds("sdk.video_init_delay", o.videoInitDelay);
    o.videoFill = chance("sdk.video_fill", o.videoFill);
    o.videoLatency = seconds("sdk.video_latency", o.videoLatency);
    o.videoSeconds = seconds("sdk.video_seconds", o.videoSeconds);
    o.socialInitDelay = seconds("sdk.social_init_delay", o.socialInitDelay);
    std::string outcome = s.getString("sdk.video_outcome", o.videoOutcome);
    if (outcome == "watch" || outcome == "finished" || outcome == "skipped" || outcome == "failed")
        o.videoOutcome = outcome;
    else
        log::error(Subsystem::Sdk, "settings: sdk.video_outcome '" + outcome +
                                       "' is not watch, finished, skipped or failed; using watch");
    return o;
}

OfflineSdks::OfflineSdks(Engine& engine, OfflineSdkSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      random_(settings_.seed),
      store_(settings_.eventsFile),
      overlay_(std::make_unique<AdOverlay>(*this)),
      ads_(std::make_unique<OfflineMobileAds>(*this)),
      video_(std::make_unique<OfflineVideoAds>(*this)),
      analytics_(std::make_unique<OfflineAnalytics>(*this)),
      social_(std::make_unique<OfflineSocial>(*this, *analytics_)) {
    engine_.addSystem(this);
    // The analytics object fills two slots, progression analytics and custom events.
    Sdks::install({ads_.get(), video_.get(), analytics_.get(), analytics_.get(), social_.get()});
}

OfflineSdks::~OfflineSdks() {
    if (covered()) suspendGame(false);  // the sound backend outlives this run
    Sdks::install({});
    engine_.removeSystem(this);
    // Flushing first lets posted jobs finish while the members they use still exist. Timers not
    // yet due are dropped without running.
    worker_.flush();
    alive_.reset();  // callbacks still queued for the main thread find nobody
}

double OfflineSdks::now() const {
    return engine_.unscaledTime();
}

// Chances of 0 and 1 return without drawing, so they leave the seeded sequence where it was.
// Otherwise 0.25 succeeds on about a quarter of draws.
bool OfflineSdks::roll(double chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(random_) < chance;
}

// The callback never runs inside this call: even a delay of 0 waits for a later look at the timers
// in sampleInput().
void OfflineSdks::deliver(double seconds, std::function<void()> callback) {
    timers_.push_back({now() + seconds, timerOrder_++, std::move(callback)});
}

// On refusal none of the new cover's callbacks run, so the caller has to handle false itself.
bool OfflineSdks::cover(Cover c) {
    if (covered()) return false;
    cover_ = std::move(c);
    cover_.shownAt = now();
    cover_.countdownDone = false;
    suspendGame(cover_.kind != CoverKind::SocialLogin);
    refreshOverlay();
    return true;
}

bool OfflineSdks::endCover(CoverEnding ending) {
    if (!covered()) return false;
    // The cover is taken out and cleared before onEnd runs, so that callback can put up another
    // cover without being refused. The explicit reset matters because moving leaves the old kind
    // in place.
    Cover ended = std::move(cover_);
    cover_ = Cover{};
    suspendGame(false);
    refreshOverlay();
    if (ended.onEnd) ended.onEnd(ending, ended.countdownDone);
    return true;
}

void OfflineSdks::suspendGame(bool suspended) {
    // A phone pauses an app behind a full-screen ad; here the stand-in is that system. The
    // social login pauses the game through its own callback instead.
    engine_.setSuspended(suspended);
    AudioBackend::current().setSuspended(suspended);
}

std::string OfflineSdks::coverName() const {
    switch (cover_.kind) {
        case CoverKind::None:
            return "none";
        case CoverKind::Interstitial:
            return "interstitial";
        case CoverKind::Rewarded:
            return "rewarded";
        case CoverKind::Video:
            return "video";
        case CoverKind::SocialLogin:
            return "social login";
    }
    return "?";
}

std::vector<OfflineSdks::BannerStrip> OfflineSdks::banners() const {
    std::vector<BannerStrip> out;
    if (ads_->bannerState() == OfflineAdState::Loaded)
        out.push_back({"Test ad: banner " + ads_->bannerUnit()});
    if (video_->bannerShown())
        out.push_back({"Test video-ad banner: " + video_->bannerPlacement()});
    return out;
}

void OfflineSdks::refreshOverlay() {
    overlay_->rebuild(engine_, cover_, banners());
}

std::string OfflineSdks::describe() const {
    std::string showing = coverName();
    if (cover_.countdown > 0 && !cover_.countdownDone) {
        // A 5 s countdown shown at 10.0 reads "2.5 s left" at 12.5.
        double left = std::max(0.0, cover_.countdown - (now() - cover_.shownAt));
        char buf[32];
        std::snprintf(buf, sizeof buf, " (%.1f s left)", left);
        showing += buf;
    }
    return std::string("banner ") + cs::describe(ads_->bannerState()) + ", interstitial " +
           cs::describe(ads_->interstitialState()) + ", rewarded " +
           cs::describe(ads_->rewardedState()) + ", video " + video_->state() + ", video banner " +
           (video_->bannerShown() ? "shown" : "hidden") + ", on screen: " + showing;
}

std::vector<StoredEvent> OfflineSdks::storedEvents() {
    worker_.flush();
    std::vector<StoredEvent> out;
    // The table is read on the worker, behind any writes already queued. The job holds a reference
    // to a local, so the flush after it must stay. Calling this from a worker job would wait on
    // itself forever in threaded builds.
    worker_.post([&] { out = store_.all(); });
    worker_.flush();
    return out;
}

void OfflineSdks::sampleInput(Engine& e) {
    // Escape answers the ad on screen, not the game behind it.
    if (covered() && (e.input().keyDown("Escape") || e.input().keyDown("Back"))) {
        e.input().takeKeyDown("Escape");
        e.input().takeKeyDown("Back");
        // Through the button, so a match recording keeps the press and its replay closes it too.
        if (!overlay_->pressClose()) endCover(CoverEnding::Close);
    }
    if (covered() && cover_.countdown > 0 && !cover_.countdownDone &&
        now() - cover_.shownAt >= cover_.countdown) {
        // Set before the callback so the countdown completes only once per cover.
        cover_.countdownDone = true;
        if (cover_.onCountdownDone) cover_.onCountdownDone();
    }
    // Checked again because the callback above may have ended the cover.
    if (covered()) overlay_->update(cover_, now());

    // Due callbacks, in the order they were asked for, hop through the worker to the main
    // queue; waiting for the worker keeps each one on the frame it came due.
    double t = now();
    // Due timers leave the list before anything is posted. The small tolerance absorbs rounding in
    // the clock: a timer due at 1.0 fires at 0.9999999999 instead of a frame late.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();)
        if (it->due <= t + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    // Earlier due times go first, and the order number settles ties: 2 s asked for at time 0 runs
    // before 1 s asked for at time 1, both due at 2.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    MainThreadQueue* queue = &e.mainThread();
    std::weak_ptr<bool> token = alive_;
    for (auto& d : due)
        worker_.post([queue, token, cb = std::move(d.callback)] {
            queue->post([token, cb] {
                // The token is tested when the main thread runs the callback, since this object
                // may be gone by then.
                if (token.lock()) cb();
            });
        });
    worker_.flush();
}

void OfflineSdks::sceneBuilt(Engine&) {
    // The load took the overlay with the old scene; the new scene's canvas must not cover it.
    refreshOverlay();
}

}  // namespace cs
