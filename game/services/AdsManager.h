#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/services/RewardedEvent.h"
#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/VideoAds.h"

class MainMenuScriptHandler;

// The one way to the two ad SDKs (top banner, interstitials, rewarded videos and the
// completion event), and home of the consent check, the store and page links, the custom
// analytics events and the social calls. The first copy survives every scene load; later
// copies of the menu scene only keep the display awake and run the consent check.
class AdsManager : public cs::Component {
    CS_COMPONENT(AdsManager)
public:
    enum class BannerPosition {
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        Center,
        TOP_CENTER
    };
    enum class BannerType { Banner, SmartBanner };
    enum class launchingAccountName {
        None,
        Quillmoor,
        Brackwell,
        Fennrow,
        Tamsgrove,
        Lorvane,
        Pellwick
    };
    // The completion event's handler type: no arguments, no result.
    using onRewardedVideoViewedSuccessfull = RewardedHandler;

    std::string productName;
    std::string packageName;
    std::string currentVersion;
    std::string Admob_App_id;
    std::string Admob_Interstitial;
    std::string Admob_Banner;
    std::string Admob_BannerTypeSecond;
    std::string Admob_Rewarded_Android;
    std::string Vexo_ID_Android;
    std::string Admob_Interstitial_iOS;
    std::string Admob_Banner_iOS;
    std::string Admob_Rewarded_iOS;
    std::string Vexo_ID_iOS;
    std::string adMobInterstitialAdId;
    std::string vexoAdID;
    std::string Appid;
    std::string Banner_id;
    std::string Rewarded_id;
    std::vector<std::string> moreAppsLinks;  // per publishing account, in link-table order
    std::string finalLauchLink;
    cs::Ref<MainMenuScriptHandler> main_menu_script;
    BannerPosition Banner_Position = BannerPosition::Top;
    BannerType Banner_Type = BannerType::Banner;
    launchingAccountName launch_AccountName = launchingAccountName::None;
    std::string Admob_Native_Ad_Android;
    bool unifiedNativeAdLoaded = false;
    std::string native_Ad_ID;
    std::string rateAppsLink;
    std::string gPlusLink;
    std::string fbLink;
    std::vector<std::string> privacyLinks;  // per publishing account, in link-table order
    std::string privacyLink;
    bool testingMode = false;
    static inline RewardedEvent rewardedCompleted;
    bool Initialized = false;
    std::shared_ptr<cs::BannerView> bannerView;
    std::shared_ptr<cs::InterstitialAd> interstitial;
    std::shared_ptr<cs::RewardedAd> rewardedAd;
    static inline std::string outputMessage;
    int32_t backMenuShowingCount = 0;
    int32_t bacToMMShowingCount = 0;
    int32_t settingShowingCount = 0;
    int32_t pauseMenuShowingCount = 0;
    int32_t failCompleteShowingCount = 0;
    bool isBannerShown = false;
    static inline cs::StaticRef<AdsManager> adsManager;
    bool canCallAds = true;
    bool canCallVexoAds = true;
    bool canCallAdmobAds = true;

    static void setOutputMessage(std::string message) { outputMessage = std::move(message); }

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<AdsManager>& ops);

    // ---- ads
    void ShowAd();
    void ShowRewardedVideoAd();
    // Whether ShowRewardedVideoAd would put a video on screen now.
    bool rewardedVideoReady() const;
    void ShowBanner();
    void ShowBannerVexo();
    void HideBanner();
    void HideBannerVexo();
    void CreateAndLoadRewardedAd();
    void RequestNativeAd();

    // ---- ad-event handlers: they only log
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const cs::AdReward& reward);

    // ---- consent and links
    void callTermsAndCondition();
    void Ok_Button();
    void Goto_Terms_Conditions();
    std::string moreAppsLink();
    std::string rateLink() const { return rateAppsLink; }
    std::string gPlusPageLink() const { return gPlusLink; }
    std::string fbPageLink() const { return fbLink; }
    std::string returnPrivacyLink() const { return privacyLink; }
    void CallTermsAndCondition(std::string CountryName);
    void showExitMenu() {}
    void showRateUsDialoug() {}

    // ---- custom analytics and social
    void recordVexoLogs(std::string temp);
    void recordVexoLogs(const std::string& logName, const std::string& logDiscription, int number);
    void recordFBLogs(const std::string&, const std::string&) {}
    void FaceeBookLogin();

    // The index into privacyLinks and moreAppsLinks of an account; none for None.
    static std::optional<size_t> accountLinkIndex(launchingAccountName account);
    // Whether this component is the manager in service (a duplicate never is).
    bool inService() const { return adsManager.get() == this; }

protected:
    void onCreate() override;
    void onStart() override;
    void onQuit() override;

private:
    void initAdsIDs();
    void initAds();
    cs::AdRequest CreateAdRequest() const;
    void RequestBanner();
    void RequestInterstitial();
    cs::Sequence ShowBannerWhenInitialized();
    void HandleShowResult(cs::VideoResult result);
    void InitCallback();
    void OnHideVexo(bool isGameShown);

    bool network() const;
    void customEvent(const std::string& name, const cs::EventParameters& parameters = {});
    // The link of the configured account in `links`, or none (with an error line when the list
    // is too short for it).
    std::optional<std::string> accountLink(const std::vector<std::string>& links,
                                           const char* what) const;
    cs::GameObject* consentDialog() const;
    void handOverConsentButtons();
};
