/*
 * Tests the consent dialog and the links tied to the publishing account. The menu shows the dialog
 * on each load until acceptance is written to the preferences, while the ads manager outlives
 * scene changes and keeps serving the rebuilt menu's buttons. The account chooses one index in
 * both the privacy list and the more-apps list, and without a usable entry the previous link
 * stays. Links are verified through the log, and consent events are stored only with a network.
 */
#include <gtest/gtest.h>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/services/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;
using Account = AdsManager::launchingAccountName;

namespace {

struct Consent : ::testing::Test {
    GameplayWorld w;
    AdsManager& ads() { return *AdsManager::adsManager; }
    // Goes through the current menu on every call, so after a reload it returns the new scene's
    // dialog and not the destroyed one.
    GameObject& dialog() { return *MainMenuScriptHandler::mmsh->terms_Conditions; }
    void bootMenu() {
        w.engine().boot(0);
        w.frames(1);
    }
    // Passes through the level scene so that the menu is really torn down and built again.
    void reloadMenu() {
        w.engine().loadScene(1);
        w.frames(2);
        w.engine().loadScene(0);
        w.frames(2);
    }
    // Searches the scene anew each time, for the same reason. The path must exist, since the
    // result is used unchecked.
    Ref<Button> button(const char* name) {
        return w.engine()
            .findPath(std::string("Canvas/terms_Conditions/") + name)
            ->getComponent<Button>();
    }
};

TEST_F(Consent, AFreshInstallSeesTheDialogUntilItIsAcceptedAndNeverAfter) {
    LogCapture log;
    bootMenu();
    EXPECT_TRUE(dialog().activeSelf());
    EXPECT_TRUE(log.contains("T & C Popup Called", LogLevel::Normal));
    reloadMenu();  // not accepted yet: shown again
    EXPECT_TRUE(dialog().activeSelf());

    log.clear();
    button("AcceptButton")->press();  // bound to the copy that went, answered by the one in service
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_EQ(w.prefs().getInt("TC_Consent"), 1);
    EXPECT_TRUE(log.contains("User Rated from Rate Us Dialoug", LogLevel::Normal));

    // Emptied before the reload, so the earlier popup lines cannot be mistaken for a new one.
    log.clear();
    reloadMenu();
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_FALSE(log.contains("T & C Popup Called", LogLevel::Normal));
}

TEST_F(Consent, LoadingTheMenuTwiceLeavesOneManager) {
    bootMenu();
    Ref<AdsManager> first = AdsManager::adsManager;
    reloadMenu();
    EXPECT_EQ(w.engine().findObjectsOfType<AdsManager>(true).size(), 1u);
    EXPECT_EQ(AdsManager::adsManager, first);
    EXPECT_TRUE(dialog().activeSelf());
}

TEST_F(Consent, TheTermsButtonOpensThePrivacyLinkAndLeavesTheDialogOpen) {
    w.setNetwork(true);
    bootMenu();
    LogCapture log;
    button("TermsButton")->press();
    EXPECT_TRUE(dialog().activeSelf());
    // Reading the terms does not count as accepting them, so the stored value stays at 0 until the
    // other button is pressed.
    EXPECT_EQ(w.prefs().getInt("TC_Consent"), 0);
    EXPECT_TRUE(log.contains("User Did not Rate", LogLevel::Normal));
    EXPECT_TRUE(log.contains("open link: " + ads().privacyLinks[0], LogLevel::Normal));
    button("AcceptButton")->press();
    EXPECT_FALSE(dialog().activeSelf());
    w.frames(1);
    int viewed = 0, gave = 0;
    for (const auto& e : w.sdks().storedEvents()) {
        // Each comparison adds 0 or 1, so the totals also reveal an event that was sent twice.
        viewed += e.name == "User Viewed Terms and Conditions";
        gave += e.name == "User gave consent to Terms and Conditions";
    }
    EXPECT_EQ(viewed, 1);
    EXPECT_EQ(gave, 1);
}

TEST_F(Consent, WithoutANetworkConsentIsStoredAndNoEventSent) {
    // No network is switched on for this test. Consent must still be saved, or the player would be
    // asked again on the next start.
    bootMenu();
    ads().Ok_Button();
    EXPECT_EQ(w.prefs().getInt("TC_Consent"), 1);
    EXPECT_FALSE(dialog().activeSelf());
    EXPECT_TRUE(w.sdks().storedEvents().empty());
}

// The same index has to be used for both lists: Fennrow, with index 2, must yield "p2" and "m2".
TEST_F(Consent, TheAccountPicksItsEntryOfBothLinkLists) {
    bootMenu();
    struct Case {
        Account account;
        int index;  // -1: no link
    };
    auto& m = ads();
    m.privacyLinks = {"p0", "p1", "p2", "p3", "p4", "p5"};
    m.moreAppsLinks = {"m0", "m1", "m2", "m3", "m4", "m5"};
    for (Case c :
         {Case{Account::Quillmoor, 0}, Case{Account::Brackwell, 1}, Case{Account::Fennrow, 2},
          Case{Account::Tamsgrove, 3}, Case{Account::Pellwick, 4}, Case{Account::Lorvane, 5},
          Case{Account::None, -1}}) {
        m.launch_AccountName = c.account;
        // Marker values make an untouched link recognisable. With no account selected both links
        // must still read "before", and only that case may log the error.
        m.privacyLink = "before";
        m.finalLauchLink = "before";
        LogCapture log;
        m.callTermsAndCondition();
        std::string link = m.moreAppsLink();
        std::string want = c.index < 0 ? "before" : std::to_string(c.index);
        EXPECT_EQ(m.privacyLink, c.index < 0 ? "before" : "p" + want);
        EXPECT_EQ(link, c.index < 0 ? "before" : "m" + want);
        EXPECT_EQ(log.contains("None Selected on launch account name.", LogLevel::Error),
                  c.index < 0);
    }
}

TEST_F(Consent, AListTooShortForTheAccountKeepsTheLinksItHas) {
    bootMenu();
    auto& m = ads();
    // Index 5 is just past the end of the five privacy links and far past the single more-apps
    // link, so both lookups have to check the length first.
    m.launch_AccountName = Account::Lorvane;  // needs the sixth entry
    m.privacyLinks = {"p0", "p1", "p2", "p3", "p4"};
    m.moreAppsLinks = {"m0"};
    m.privacyLink = "kept";
    m.finalLauchLink = "kept too";
    LogCapture log;
    m.callTermsAndCondition();
    EXPECT_EQ(m.privacyLink, "kept");
    EXPECT_EQ(m.moreAppsLink(), "kept too");
    // Each of the two lookups reports its short list once, and the consent check adds its popup
    // line.
    EXPECT_EQ(log.lines().size(), 3u) << "two error lines and the popup line";
}

TEST_F(Consent, TheMoreGamesButtonOpensTheAccountsDeveloperPage) {
    bootMenu();
    LogCapture log;
    MainMenuScriptHandler::mmsh->moreAppsButtonClicked();
    EXPECT_TRUE(log.contains("open link: " + ads().moreAppsLinks[0], LogLevel::Normal));
    ads().launch_AccountName = Account::None;
    // Drops the link resolved by the first press, so the second press cannot fall back on it.
    ads().finalLauchLink = "";
    log.clear();
    MainMenuScriptHandler::mmsh->moreAppsButtonClicked();
    EXPECT_TRUE(log.contains("None Selected on launch account name.", LogLevel::Error));
    EXPECT_FALSE(log.contains("refused to open link: ", LogLevel::Error));
}

}  // namespace
