/*
 * Builds the ad manager object and the buttons that start ad and consent actions. The manager is
 * filled from the current settings, with a built-in fallback for each key, and has to exist before
 * the consent controls, whose two buttons call its component by action name. Offer buttons take no
 * manager: each carries its own component, which its click calls. Account and banner names pass
 * through lookups that log an unknown name and carry on with a default.
 */
#include "content/AdsSetup.h"

#include <array>

#include "content/UiParts.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/StoreLinks.h"
#include "game/services/AdsManager.h"
#include "game/services/RewardedBtn.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "platform/ui/TextLabel.h"

namespace cs::content {
namespace {

using Account = AdsManager::launchingAccountName;

// The publishing accounts in link-table order (Pellwick before Lorvane).
constexpr std::array<std::pair<const char*, Account>, 6> kAccounts{{
    {"Quillmoor", Account::Quillmoor},
    {"Brackwell", Account::Brackwell},
    {"Fennrow", Account::Fennrow},
    {"Tamsgrove", Account::Tamsgrove},
    {"Pellwick", Account::Pellwick},
    {"Lorvane", Account::Lorvane},
}};

// Matches exactly, case included. "None" is a valid choice and returns before the table is
// searched, so only a name found nowhere is logged.
Account accountNamed(const std::string& name) {
    if (name == "None") return Account::None;
    for (const auto& [n, a] : kAccounts)
        if (name == n) return a;
    log::error(Subsystem::Ads, "settings: publishing.account '" + name +
                                   "' is not a publishing account; using None");
    return Account::None;
}

// Turns a setting's text into the enum value equal to its position in `names`, so the list must
// follow the enum's numeric order from zero without holes. The first entry doubles as the fallback
// for an unknown name, so the list can't be empty.
template <class E, size_t N>
E enumNamed(const std::string& name, const std::array<const char*, N>& names, const char* key) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    log::error(Subsystem::Ads,
               std::string("settings: ") + key + " '" + name + "' is unknown; using " + names[0]);
    return static_cast<E>(0);
}

}  // namespace

Ref<GameObject> buildAdManager(Engine& e, const Ref<MainMenuScriptHandler>& menu) {
    const Settings& s = Settings::current();
    auto str = [&](const char* key, const char* fallback) { return s.getString(key, fallback); };
    auto object = e.createObject("AdsManager");
    auto m = object->addComponent<AdsManager>();
    m->productName = str("ads.product_name", "Car Soccer");
    m->packageName = str("store.package", "com.carsoccer.tabletop");
    m->currentVersion = str("ads.current_version", "1.0");
    // Defaults are the primary SDK's published test units, which never bill anyone.
    m->Admob_App_id = str("ads.admob_app_id", "ca-app-pub-3940256099942544~3347511713");
    m->Admob_Interstitial = str("ads.admob_interstitial", "ca-app-pub-3940256099942544/1033173712");
    m->Admob_Banner = str("ads.admob_banner", "ca-app-pub-3940256099942544/6300978111");
    m->Admob_BannerTypeSecond =
        str("ads.admob_banner_type_second", "ca-app-pub-3940256099942544/6300978111");
    m->Admob_Rewarded_Android =
        str("ads.admob_rewarded_android", "ca-app-pub-3940256099942544/5224354917");
    m->Vexo_ID_Android = str("ads.vexo_id_android", "1234567");
    m->Admob_Interstitial_iOS =
        str("ads.admob_interstitial_ios", "ca-app-pub-3940256099942544/4411468910");
    m->Admob_Banner_iOS = str("ads.admob_banner_ios", "ca-app-pub-3940256099942544/2934735716");
    m->Admob_Rewarded_iOS = str("ads.admob_rewarded_ios", "ca-app-pub-3940256099942544/1712485313");
    m->Vexo_ID_iOS = str("ads.vexo_id_ios", "1234568");
    m->Admob_Native_Ad_Android =
        str("ads.admob_native_ad_android", "ca-app-pub-3940256099942544/2247696110");
    // "TopRight" stands at index 3 and becomes value 3; inserting a name in the middle would shift
    // the meaning of those after it.
    m->Banner_Position = enumNamed<AdsManager::BannerPosition>(
        str("ads.banner_position", "Top"),
        std::array{"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center",
                   "TOP_CENTER"},
        "ads.banner_position");
    m->Banner_Type = enumNamed<AdsManager::BannerType>(
        str("ads.banner_type", "Banner"), std::array{"Banner", "SmartBanner"}, "ads.banner_type");
    m->canCallAds = s.getBool("ads.can_call_ads", true);
    m->canCallVexoAds = s.getBool("ads.can_call_vexo_ads", true);
    m->canCallAdmobAds = s.getBool("ads.can_call_admob_ads", true);
    m->testingMode = s.getBool("ads.testing_mode", true);

    m->launch_AccountName = accountNamed(str("publishing.account", "Quillmoor"));
    // Both link lists grow by one entry per account, in table order, so an index means the same
    // account in each: 0 is Quillmoor, 5 is Lorvane. The account's name is also part of its
    // settings key, as in "accounts.Fennrow.privacy", so renaming a table entry changes the keys
    // that are read.
    for (const auto& [name, account] : kAccounts) {
        std::string table = std::string("accounts.") + name;
        m->privacyLinks.push_back(s.getString(table + ".privacy", store_links::privacyPolicy()));
        m->moreAppsLinks.push_back(
            s.getString(table + ".more_apps", store_links::developerPageFor(name)));
    }
    m->gPlusLink = str("links.gplus", "");
    m->fbLink = str("links.facebook", "");
    m->main_menu_script = menu;
    return object;
}

// `adManager` must carry an AdsManager, as the object from buildAdManager does. The actions are
// bound by text, which the compiler doesn't check against the manager's methods.
void buildConsentControls(Engine& e, GameObject& dialog, GameObject& adManager) {
    auto manager = adManager.getComponent<AdsManager>();
    ui::label(e, &dialog, "Body",
              "Please read our terms and privacy policy.\nTap ACCEPT to agree and play.",
              {0, 40, 0}, 44);
    auto terms = ui::button(e, &dialog, "TermsButton", "READ TERMS", {-200, -240, 0});
    terms->addAction(manager, "Goto_Terms_Conditions");
    auto accept = ui::button(e, &dialog, "AcceptButton", "ACCEPT", {200, -240, 0});
    accept->addAction(manager, "Ok_Button");
}

Ref<RewardedBtn> offerButton(Engine& e, GameObject* parent, const std::string& name,
                             const std::string& text, Vec3 at, int offerType) {
    auto b = ui::button(e, parent, name, text, at);
    auto offer = b->gameObject().addComponent<RewardedBtn>();
    // The number is cast without a range check, so the caller has to pass a value that AdType
    // defines.
    offer->buttonType = static_cast<RewardedBtn::AdType>(offerType);
    auto& t = b->gameObject().transform();
    // Taken before the waiting note is added: on a button without children the note would become
    // child 0 and be mistaken for the offer's label. Without a child the label stays as the
    // component made it.
    if (t.childCount() > 0) offer->offerLabel = t.child(0).getComponent<TextLabel>();
    // The component keeps the note's game object rather than its label, so it holds the whole
    // object.
    offer->waitingNote =
        ui::label(e, &b->gameObject(), "Waiting", "waiting for a video", {0, -54, 0}, 24)
            ->gameObject()
            .self();
    b->addAction(offer, "ShowRewardedAd");
    return offer;
}

}  // namespace cs::content
