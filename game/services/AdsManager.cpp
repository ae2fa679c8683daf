/*
 * Runs the game's ads, consent dialog, store and privacy links, analytics events and social login
 * from one manager that survives scene loads. The first copy registers itself and, on start,
 * initialises the SDKs and requests its ads; a later copy passes its menu's consent buttons to the
 * first and is destroyed. SDK objects are fetched from Sdks::current() at each use and may be
 * null, and most public calls do nothing without a network. Ad events come back through guarded
 * callbacks to the Handle methods, and both kinds of rewarded ad end in the same rewardedCompleted
 * event.
 */
#include "game/services/AdsManager.h"

#include <charconv>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SavedKeys.h"
#include "game/frontend/StoreLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Display.h"
#include "platform/device/Links.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/Social.h"
#include "platform/ui/Button.h"

using namespace cs;

void AdsManager::fields(FieldVisitor& v) {
    v("productName", productName);
    v("packageName", packageName);
    v("currentVersion", currentVersion);
    v("Admob_App_id", Admob_App_id);
    v("Admob_Interstitial", Admob_Interstitial);
    v("Admob_Banner", Admob_Banner);
    v("Admob_BannerTypeSecond", Admob_BannerTypeSecond);
    v("Admob_Rewarded_Android", Admob_Rewarded_Android);
    v("Vexo_ID_Android", Vexo_ID_Android);
    v("Admob_Interstitial_iOS", Admob_Interstitial_iOS);
    v("Admob_Banner_iOS", Admob_Banner_iOS);
    v("Admob_Rewarded_iOS", Admob_Rewarded_iOS);
    v("Vexo_ID_iOS", Vexo_ID_iOS);
    v("adMobInterstitialAdId", adMobInterstitialAdId);
    v("vexoAdID", vexoAdID);
    v("Appid", Appid);
    v("Banner_id", Banner_id);
    v("Rewarded_id", Rewarded_id);
    v("moreAppsLinks", moreAppsLinks);
    v("finalLauchLink", finalLauchLink);
    v("main_menu_script", main_menu_script);
    // The visitor takes an int32_t, so an enum goes through a copy that is written back
    // afterwards; without the write-back a loaded value would be lost. The number is not checked
    // against the enumerators, so code that switches on these fields needs a default case.
    auto enumField = [&](const char* name, auto& field) {
        auto n = static_cast<int32_t>(field);
        v(name, n);
        field = static_cast<std::remove_reference_t<decltype(field)>>(n);
    };
    enumField("Banner_Position", Banner_Position);
    enumField("Banner_Type", Banner_Type);
    enumField("launch_AccountName", launch_AccountName);
    v("Admob_Native_Ad_Android", Admob_Native_Ad_Android);
    v("unifiedNativeAdLoaded", unifiedNativeAdLoaded);
    v("native_Ad_ID", native_Ad_ID);
    v("rateAppsLink", rateAppsLink);
    v("gPlusLink", gPlusLink);
    v("fbLink", fbLink);
    v("privacyLinks", privacyLinks);
    v("privacyLink", privacyLink);
    v("testingMode", testingMode);
    v("Initialized", Initialized);
    v("backMenuShowingCount", backMenuShowingCount);
    v("bacToMMShowingCount", bacToMMShowingCount);
    v("settingShowingCount", settingShowingCount);
    v("pauseMenuShowingCount", pauseMenuShowingCount);
    v("failCompleteShowingCount", failCompleteShowingCount);
    v("isBannerShown", isBannerShown);
    v("canCallAds", canCallAds);
    v("canCallVexoAds", canCallVexoAds);
    v("canCallAdmobAds", canCallAdmobAds);
}

// Registers the methods that can be called by name. Two of the names, callTermsAndCondition and
// CallTermsAndCondition, differ only in their first letter and behave differently.
void AdsManager::operations(OperationList<AdsManager>& ops) {
    using A = AdsManager;
    ops.op("ShowAd", &A::ShowAd)
        .op("ShowRewardedVideoAd", &A::ShowRewardedVideoAd)
        .op("ShowBanner", &A::ShowBanner)
        .op("ShowBannerVexo", &A::ShowBannerVexo)
        .op("HideBanner", &A::HideBanner)
        .op("HideBannerVexo", &A::HideBannerVexo)
        .op("CreateAndLoadRewardedAd", &A::CreateAndLoadRewardedAd)
        .op("RequestNativeAd", &A::RequestNativeAd)
        .op("callTermsAndCondition", &A::callTermsAndCondition)
        .op("Ok_Button", &A::Ok_Button)
        .op("Goto_Terms_Conditions", &A::Goto_Terms_Conditions)
        .op("moreAppsLink", &A::moreAppsLink)
        .op("CallTermsAndCondition", &A::CallTermsAndCondition)
        .op("showExitMenu", &A::showExitMenu)
        .op("showRateUsDialoug", &A::showRateUsDialoug)
        .op("recordVexoLogs", static_cast<void (A::*)(std::string)>(&A::recordVexoLogs))
        .op("FaceeBookLogin", &A::FaceeBookLogin);
}

namespace {

// A callback for an SDK that reaches the manager only while it lives: SDK events may come
// after the manager is gone, and must not keep it alive either.
template <class F>
auto guarded(AdsManager& m, F f) {
    // A weak pointer, so a callback stored in an SDK does not own the manager.
    std::weak_ptr<Object> weak = m.weak_from_this();
    return [weak, f](auto&&... args) {
        // The lock keeps the object in memory for the length of the call. The alive() test is
        // needed as well, because a destroyed object can still be held by other references; its
        // events are dropped.
        auto strong = weak.lock();
        if (strong && strong->alive())
            f(static_cast<AdsManager&>(*strong), std::forward<decltype(args)>(args)...);
    };
}

// Gives the shortest text that reads back as the same number: 10.0 becomes 10 and 0.5 stays 0.5.
// The buffer is ample, since such a text needs at most 24 characters. to_chars writes no
// terminator, so the string is built from the end pointer.
std::string formatAmount(double amount) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, amount);
    return std::string(buf, r.ptr);
}

}  // namespace

bool AdsManager::network() const {
    return engine().networkReachable();
}

// Without an events SDK the event is dropped silently. The network test is left to the callers.
void AdsManager::customEvent(const std::string& name, const EventParameters& parameters) {
    if (auto* events = Sdks::current().events) events->customEvent(name, parameters);
}

// ---------------------------------------------------------------- lifecycle

void AdsManager::onCreate() {
    // Has to be read before the assignment below, after which this copy could no longer tell
    // whether it was the first.
    bool duplicate = static_cast<bool>(adsManager);
    if (!duplicate) {
        adsManager = self<AdsManager>();
        engine().dontDestroyOnLoad(gameObject());
    } else {
        engine().destroy(gameObject());
    }
    display::setSleepTimeout(display::kNeverSleep);
    // A duplicate runs this too: it comes with the newly loaded menu, and its own reference leads
    // to that menu's dialog. The buttons are handed over only afterwards.
    callTermsAndCondition();
    if (duplicate) handOverConsentButtons();
}

void AdsManager::handOverConsentButtons() {
    // This copy goes at the end of the frame, but the new menu's consent buttons were bound to
    // it: the manager in service answers them, against the dialog that is on screen.
    adsManager->main_menu_script = main_menu_script;
    // Asked of this copy, whose menu script was just passed on, so both managers mean the same
    // dialog when that script has one.
    GameObject* dialog = consentDialog();
    if (!dialog) return;
    // Goes through the dialog and all its descendants. Only calls aimed at this copy are
    // redirected; a button's calls to other targets stay as they are. It is a std::function
    // because the lambda has to call itself.
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        for (const auto& b : g.getComponents<Button>())
            for (auto& call : b->onClick)
                if (call.target.get() == this) call.target = adsManager;
        for (const auto& child : g.transform().children()) walk(*child);
    };
    walk(*dialog);
}

void AdsManager::onStart() {
    // A duplicate still exists until the end of the frame, so this test keeps it from starting the
    // SDKs a second time.
    if (!inService()) return;
    initAdsIDs();
    initAds();
}

void AdsManager::onQuit() {
    if (!inService()) return;
    if (network()) customEvent("User left the game");
}

// The switches are nested. Without canCallAds only the ids are copied; canCallVexoAds then governs
// the video SDK alone, and canCallAdmobAds the banner, the interstitial and the rewarded ad.
void AdsManager::initAdsIDs() {
    if (!network()) return;
    Appid = Admob_App_id;
    vexoAdID = Vexo_ID_Android;
    if (!canCallAds) return;
    const Sdks& sdks = Sdks::current();
    if (canCallVexoAds && sdks.video) sdks.video->initialize(vexoAdID, testingMode);
    if (!canCallAdmobAds) return;
    // The completion callback is empty: the requests below are sent at once and do not wait for
    // the initialisation to report back.
    if (sdks.ads) sdks.ads->initialize([] {});
    RequestBanner();
    RequestInterstitial();
    if (!isBannerShown) startSequence(ShowBannerWhenInitialized());
    CreateAndLoadRewardedAd();
}

void AdsManager::initAds() {
    if (!network()) return;
    Initialized = true;
    if (auto* social = Sdks::current().social) {
        // An SDK that is already up gets only the activation. Otherwise activation waits for
        // InitCallback, since initialisation finishes later.
        if (social->isInitialized())
            social->activateApp();
        else
            social->initialize(
                guarded(*this, [](AdsManager& m) { m.InitCallback(); }),
                guarded(*this, [](AdsManager& m, bool shown) { m.OnHideVexo(shown); }));
    }
    // Built from the package name and put over the value from the data. Offline this line is not
    // reached and the old value stays.
    rateAppsLink = store_links::appDetailsFor(packageName);
}

// ---------------------------------------------------------------- requests

AdRequest AdsManager::CreateAdRequest() const {
    // Banner, interstitial and rewarded ad all use this request, so a change here reaches all
    // three. The targeting values are constants and are not taken from the player.
    return AdRequestBuilder()
        .addTestDevice("SIMULATOR")
        .addTestDevice("0123456789ABCDEF0123456789ABCDEF")
        .addKeyword("game")
        .setGender(AdGender::Male)
        .setBirthday(1985, 1, 1)
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF")
        .build();
}

// Replaces the banner instead of reusing it: the old view is destroyed first, so that two banners
// do not lie on top of each other. Without an ads SDK the view becomes null.
void AdsManager::RequestBanner() {
    if (!network()) return;
    Banner_id = Admob_Banner;
    if (bannerView) bannerView->destroy();
    auto* ads = Sdks::current().ads;
    bannerView = ads ? ads->createBanner(Banner_id, AdSize::Banner, AdPosition::Top) : nullptr;
    if (bannerView) {
        // The handlers are attached before loadAd, so that an event raised early in the load is
        // not missed.
        AdEvents& ev = bannerView->events;
        ev.onAdLoaded = guarded(*this, [](AdsManager& m) { m.HandleAdLoaded(); });
        ev.onAdFailedToLoad = guarded(
            *this, [](AdsManager& m, const std::string& msg) { m.HandleAdFailedToLoad(msg); });
        ev.onAdOpening = guarded(*this, [](AdsManager& m) { m.HandleAdOpened(); });
        ev.onAdClosed = guarded(*this, [](AdsManager& m) { m.HandleAdClosed(); });
        ev.onAdLeavingApplication =
            guarded(*this, [](AdsManager& m) { m.HandleAdLeftApplication(); });
        bannerView->loadAd(CreateAdRequest());
    }
    // Set once the request is made, not when the ad arrives, so it does not prove that a banner is
    // visible.
    isBannerShown = true;
}

// Loads the ad ahead of time and does not show it; ShowAd does that later, once isLoaded() holds.
// A previous ad is destroyed first, and the handlers are in place before the load starts.
void AdsManager::RequestInterstitial() {
    if (!network()) return;
    adMobInterstitialAdId = Admob_Interstitial;
    if (interstitial) interstitial->destroy();
    auto* ads = Sdks::current().ads;
    interstitial = ads ? ads->createInterstitial(adMobInterstitialAdId) : nullptr;
    if (!interstitial) return;
    AdEvents& ev = interstitial->events;
    ev.onAdLoaded = guarded(*this, [](AdsManager& m) { m.HandleInterstitialLoaded(); });
    ev.onAdFailedToLoad = guarded(*this, [](AdsManager& m, const std::string& msg) {
        m.HandleInterstitialFailedToLoad(msg);
    });
    ev.onAdOpening = guarded(*this, [](AdsManager& m) { m.HandleInterstitialOpened(); });
    ev.onAdClosed = guarded(*this, [](AdsManager& m) { m.HandleInterstitialClosed(); });
    ev.onAdLeavingApplication =
        guarded(*this, [](AdsManager& m) { m.HandleInterstitialLeftApplication(); });
    interstitial->loadAd(CreateAdRequest());
}

// Polls twice a second until the video SDK is ready, shows its banner once and ends. The SDK
// pointer is fetched anew each round, so one that is set later is still found. The network is
// tested only at the start.
Sequence AdsManager::ShowBannerWhenInitialized() {
    if (!network()) co_return;
    for (;;) {
        auto* video = Sdks::current().video;
        if (video && video->isInitialized()) {
            log::info(Subsystem::Ads, "ShowBanner");
            video->bannerShow("bannerPlacement");
            video->bannerSetPosition(VideoBannerPosition::TopCenter);
            isBannerShown = true;
            co_return;
        }
        co_await wait(0.5);
    }
}

void AdsManager::ShowAd() {
    if (!network()) return;
    log::error(Subsystem::Ads, "Add Call Made");
    // The interstitial has priority and the video is the fallback; the return keeps both from
    // being shown by one call. If neither is ready, nothing happens and the call does not wait.
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    if (auto* video = Sdks::current().video; video && video->isReady()) {
        log::info(Subsystem::Ads, "ShowAds");
        video->show();
    }
}

// A rewarded ad object serves for one showing, so each one gets a fresh object with its own
// handlers. This runs at start-up and again right after an ad is shown.
void AdsManager::CreateAndLoadRewardedAd() {
    Rewarded_id = Admob_Rewarded_Android;
    // The previous ad is not destroyed: one still on screen keeps reporting to its handlers.
    auto* ads = Sdks::current().ads;
    rewardedAd = ads ? ads->createRewarded(Rewarded_id) : nullptr;
    if (!rewardedAd) return;
    RewardedAd& r = *rewardedAd;
    r.onAdLoaded = guarded(*this, [](AdsManager& m) { m.HandleRewardedAdLoaded(); });
    r.onAdFailedToLoad = guarded(
        *this, [](AdsManager& m, const std::string& msg) { m.HandleRewardedAdFailedToLoad(msg); });
    r.onAdOpening = guarded(*this, [](AdsManager& m) { m.HandleRewardedAdOpening(); });
    r.onAdFailedToShow = guarded(
        *this, [](AdsManager& m, const std::string& msg) { m.HandleRewardedAdFailedToShow(msg); });
    r.onUserEarnedReward = guarded(
        *this, [](AdsManager& m, const AdReward& reward) { m.HandleUserEarnedReward(reward); });
    r.onAdClosed = guarded(*this, [](AdsManager& m) { m.HandleRewardedAdClosed(); });
    r.loadAd(CreateAdRequest());
}

// Tries the video SDK first and the rewarded ad second. The player's reward does not depend on
// which one played: HandleShowResult and HandleUserEarnedReward both raise rewardedCompleted.
void AdsManager::ShowRewardedVideoAd() {
    if (!network()) return;
    if (auto* video = Sdks::current().video; video && video->isReady()) {
        video->show("rewardedVideo", guarded(*this, [](AdsManager& m, VideoResult result) {
                        m.HandleShowResult(result);
                    }));
        return;
    }
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
        // Starts loading the next ad while this one is still on screen, so it has the longest
        // possible time to arrive.
        CreateAndLoadRewardedAd();
    }
}

// Repeats the conditions of ShowRewardedVideoAd without showing anything. The two have to be
// changed together, or a button could be offered for an ad that will not play. The answer holds
// only for the moment, as an ad can be used up or the network lost.
bool AdsManager::rewardedVideoReady() const {
    if (!network()) return false;
    if (auto* video = Sdks::current().video; video && video->isReady()) return true;
    return rewardedAd && rewardedAd->isLoaded();
}

void AdsManager::HandleShowResult(VideoResult result) {
    if (!network()) return;
    switch (result) {
        case VideoResult::Failed:
            log::info(Subsystem::Ads, "AdsManger : Video failed to show");
            break;
        case VideoResult::Skipped:
            log::info(Subsystem::Ads, "AdsManger : Video was skipped - Do NOT reward the player");
            break;
        // The only result that raises the reward; a failed or skipped video is just logged.
        case VideoResult::Finished:
            log::info(Subsystem::Ads, "AdsManger : Video completed - Offer a reward to the player");
            customEvent("AdManager: Vexo", {{"Rewareded Event ", std::string("Completed")}});
            rewardedCompleted.raise();
            break;
    }
}

// Showing always requests a new banner, because HideBanner destroys the view and leaves nothing to
// bring back. The banner therefore appears only after it has loaded.
void AdsManager::ShowBanner() {
    RequestBanner();
}

void AdsManager::ShowBannerVexo() {
    RequestBanner();
}

void AdsManager::HideBanner() {
    if (bannerView) bannerView->destroy();
}

void AdsManager::HideBannerVexo() {
    isBannerShown = true;
    if (auto* video = Sdks::current().video) video->bannerHide();
}

void AdsManager::RequestNativeAd() {
    if (!network()) return;
    native_Ad_ID = Admob_Native_Ad_Android;
}

// ---------------------------------------------------------------- ad events

void AdsManager::HandleAdLoaded() {
    // The banner and interstitial handlers only write to the log. They change no state and start
    // no new request, so a failed load is not retried from here.
    log::info(Subsystem::Ads, "HandleAdLoaded event received");
}
void AdsManager::HandleAdFailedToLoad(const std::string& message) {
    log::info(Subsystem::Ads, "HandleFailedToReceiveAd event received with message: " + message);
}
void AdsManager::HandleAdOpened() {
    log::info(Subsystem::Ads, "HandleAdOpened event received");
}
void AdsManager::HandleAdClosed() {
    log::info(Subsystem::Ads, "HandleAdClosed event received");
}
void AdsManager::HandleAdLeftApplication() {
    log::info(Subsystem::Ads, "HandleAdLeftApplication event received");
}
void AdsManager::HandleInterstitialLoaded() {
    log::info(Subsystem::Ads, "HandleInterstitialLoaded event received");
}
void AdsManager::HandleInterstitialFailedToLoad(const std::string& message) {
    log::info(Subsystem::Ads,
              "HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdsManager::HandleInterstitialOpened() {
    log::info(Subsystem::Ads, "HandleInterstitialOpened event received");
}
void AdsManager::HandleInterstitialClosed() {
    log::info(Subsystem::Ads, "HandleInterstitialClosed event received");
}
void AdsManager::HandleInterstitialLeftApplication() {
    log::info(Subsystem::Ads, "HandleInterstitialLeftApplication event received");
}
void AdsManager::HandleRewardedAdLoaded() {
    log::info(Subsystem::Ads, "HandleRewardedAdLoaded event received");
}
void AdsManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    log::info(Subsystem::Ads,
              "HandleRewardedAdFailedToLoad event received with message: " + message);
}
void AdsManager::HandleRewardedAdOpening() {
    log::info(Subsystem::Ads, "HandleRewardedAdOpening event received");
}
void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
    log::info(Subsystem::Ads,
              "HandleRewardedAdFailedToShow event received with message: " + message);
}
// Closing gives no reward, because an ad can also be closed before the reward is earned;
// HandleUserEarnedReward alone decides that.
void AdsManager::HandleRewardedAdClosed() {
    log::info(Subsystem::Ads, "HandleRewardedAdClosed event received");
}
// Listeners to rewardedCompleted get no amount or type; those go only to the log, so the size of
// the reward is up to the listener.
void AdsManager::HandleUserEarnedReward(const AdReward& reward) {
    rewardedCompleted.raise();
    log::info(Subsystem::Ads, "HandleRewardedAdRewarded event received for " +
                                  formatAmount(reward.amount) + " " + reward.type);
}

// ---------------------------------------------------------------- consent and links

std::optional<size_t> AdsManager::accountLinkIndex(launchingAccountName account) {
    // Pellwick (6) takes the fifth entry and Lorvane (5) the sixth.
    switch (account) {
        case launchingAccountName::Quillmoor:
            return 0;
        case launchingAccountName::Brackwell:
            return 1;
        case launchingAccountName::Fennrow:
            return 2;
        case launchingAccountName::Tamsgrove:
            return 3;
        case launchingAccountName::Pellwick:
            return 4;
        case launchingAccountName::Lorvane:
            return 5;
        // Takes None and also a number that matches no enumerator, which fields() can let in.
        default:
            return std::nullopt;
    }
}

// Empty in two cases: the account has no index, which is silent, or the list is too short, which
// is logged. Lorvane has index 5 and so needs six entries; with five, the error is logged and the
// caller keeps its old link.
std::optional<std::string> AdsManager::accountLink(const std::vector<std::string>& links,
                                                   const char* what) const {
    auto index = accountLinkIndex(launch_AccountName);
    if (!index) return std::nullopt;
    if (*index >= links.size()) {
        log::error(Subsystem::Ads, std::string("No ") + what + " link for publishing account " +
                                       std::to_string(static_cast<int>(launch_AccountName)) +
                                       ": the list has " + std::to_string(links.size()) +
                                       " entries");
        return std::nullopt;
    }
    return links[*index];
}

// Prefers the manager's own menu script and falls back on the shared menu handler. The pointer
// owns nothing and the dialog belongs to the menu, so fetch it anew for each use instead of
// storing it; it is null where there is no menu.
GameObject* AdsManager::consentDialog() const {
    if (main_menu_script && main_menu_script->terms_Conditions)
        return main_menu_script->terms_Conditions.get();
    auto& menu = MainMenuScriptHandler::mmsh;
    if (menu && menu->terms_Conditions) return menu->terms_Conditions.get();
    return nullptr;
}

void AdsManager::callTermsAndCondition() {
    // Resolved before the consent test, so the privacy link is also up to date for a player who
    // agreed earlier and will not see the dialog.
    if (auto link = accountLink(privacyLinks, "privacy")) privacyLink = *link;
    if (engine().prefs().getInt(keys::TC_Consent) != 0) return;
    if (GameObject* dialog = consentDialog()) dialog->setActive(true);
    log::info(Subsystem::Ads, "T & C Popup Called");
}

void AdsManager::Ok_Button() {
    log::info(Subsystem::Ads, "User Rated from Rate Us Dialoug");
    // Consent is stored before the network test and whether or not a dialog is found, so agreeing
    // offline counts too and the dialog stays away at the next start.
    engine().prefs().setInt(keys::TC_Consent, 1);
    if (network()) customEvent("User gave consent to Terms and Conditions");
    if (GameObject* dialog = consentDialog()) dialog->setActive(false);
}

void AdsManager::Goto_Terms_Conditions() {
    log::info(Subsystem::Ads, "User Did not Rate");
    if (network()) customEvent("User Viewed Terms and Conditions");
    // Opens the link that was last resolved, so one of the two terms methods has to run first if
    // the link is to match the account.
    openLink(privacyLink, engine().options().headless);
}

std::string AdsManager::moreAppsLink() {
    // None and unknown accounts get the link already held in finalLauchLink. A known account with
    // too short a list ends up with the same link, but there accountLink writes the error.
    if (launch_AccountName == launchingAccountName::None || !accountLinkIndex(launch_AccountName)) {
        log::error(Subsystem::Ads, "None Selected on launch account name.");
        return finalLauchLink;
    }
    if (auto link = accountLink(moreAppsLinks, "more-games")) finalLauchLink = *link;
    return finalLauchLink;
}

// Unlike callTermsAndCondition, this only refreshes the link for a known account and returns. The
// dialog is opened just for an account without an index, and only while consent is still missing.
// The argument is ignored.
void AdsManager::CallTermsAndCondition(std::string) {
    if (accountLinkIndex(launch_AccountName)) {
        if (auto link = accountLink(privacyLinks, "privacy")) privacyLink = *link;
        return;
    }
    if (engine().prefs().getInt(keys::TC_Consent) == 0)
        if (GameObject* dialog = consentDialog()) dialog->setActive(true);
}

// ---------------------------------------------------------------- analytics and social

void AdsManager::recordVexoLogs(std::string temp) {
    if (network()) customEvent(temp);
}

// Sends the event with a single parameter, named by the second argument: logName "Level",
// logDiscription "stars" and number 3 give the event Level with stars = 3.
void AdsManager::recordVexoLogs(const std::string& logName, const std::string& logDiscription,
                                int number) {
    if (network()) customEvent(logName, {{logDiscription, int32_t{number}}});
}

void AdsManager::FaceeBookLogin() {
    if (!network()) return;
    if (auto* social = Sdks::current().social)
        social->logInWithReadPermissions({"public_profile", "email", "user_friends"});
}

void AdsManager::InitCallback() {
    if (!network()) return;
    auto* social = Sdks::current().social;
    // The callback does not itself mean success, so the state is asked again before the app is
    // activated.
    if (social && social->isInitialized())
        social->activateApp();
    else
        log::info(Subsystem::Sdk, "Failed to initialise the social SDK");
}

void AdsManager::OnHideVexo(bool isGameShown) {
    if (!network()) return;
    // The social SDK reports through this, as bound in initAds. Time stands still while the SDK
    // hides the game, and true sets the scale to 1, not to the value it had before.
    engine().setTimeScale(isGameShown ? 1.0f : 0.0f);
}
