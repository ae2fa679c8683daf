#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "platform/core/GameObject.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/UiState.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

// The menus worked by keys alone, as a keyboard or a pad sends them.

namespace {

struct MenuKeys : ::testing::Test {
    MenuKeys() : nav(w.engine()) {
        nav.setWindowSize(1280, 720);
        w.prefs().setInt("TC_Consent", 1);
        w.engine().boot(0);
        w.seconds(2.2);  // past the loading overlay
    }
    ~MenuKeys() override { UiState::instance() = {}; }
    void key(const char* name) {
        w.engine().input().pressKey(name);
        w.frames(1);
        w.engine().input().releaseKey(name);
        w.frames(1);
    }
    bool shows(const char* path) { return w.object(path)->activeInHierarchy(); }
    std::string focused() {
        auto& g = UiState::instance().navigated;
        return g ? g->path() : "";
    }

    GameplayWorld w;
    MenuNavigator nav;
};

MainMenuScriptHandler& menu() {
    return *MainMenuScriptHandler::mmsh;
}
SelectionStoreHandler& garage() {
    return *SelectionStoreHandler::ssh;
}

// Escape and a pad's B step back one screen from wherever the player is; on the main menu
// they ask whether to leave, and again close that question.
TEST_F(MenuKeys, EscapeAndBGoBackFromEveryPanelAndDialog) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* shown;  // up before the key
        const char* after;  // up after it
    };
    const Case cases[] = {
        {"settings", [] { menu().SettingsDialoge(); }, "Canvas/SettingsDialog", "Canvas/MainMenu"},
        {"garage", [] { menu().showSelectionScene(); }, "Canvas/SelectionScene", "Canvas/MainMenu"},
        {"mode", [] { garage().ModeSelectionScene(); }, "Canvas/ModePanel",
         "Canvas/SelectionScene"},
        {"mode type", [] { garage().ModeTypeSelectionScene(); }, "Canvas/ModeTypePanel",
         "Canvas/ModePanel"},
        {"levels",
         [] {
             garage().ModeTypeSelection->setActive(false);
             menu().showLevelSelection();
         },
         "Canvas/LevelSelection", "Canvas/SelectionScene"},
        {"tables", [] { garage().EnvironmentSelectionScene(); }, "Canvas/EnvironmentPanel",
         "Canvas/ModeTypePanel"},
        {"daily", [] { menu().ShowDailyReward(); }, "Canvas/DailyReward/DailyRewardWindow",
         "Canvas/MainMenu"},
        {"name error", [] { menu().selectLevel(0); }, "Canvas/EnterNameError", "Canvas/MainMenu"},
        {"not enough coins", [] { garage().notEnoughCoins->setActive(true); },
         "Canvas/NotEnoughCoins", "Canvas/MainMenu"},
#ifndef __EMSCRIPTEN__  // a web page cannot close its tab: no quit question there
        {"main menu", [] {}, "Canvas/MainMenu", "Canvas/QuitDialog"},
        {"leave?", [] {}, "Canvas/QuitDialog", "Canvas/MainMenu"},
#endif
    };
    for (const char* back : {"Escape", "Back"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(back) + " on " + c.name);
            c.open();
            w.frames(1);
            ASSERT_TRUE(shows(c.shown));
            key(back);
            if (std::string(c.shown) != "Canvas/MainMenu") {
                EXPECT_FALSE(shows(c.shown));
            }
            EXPECT_TRUE(shows(c.after));
            // Back to the main menu for the next case where the case left another panel.
            if (std::string(c.name) == "mode" || std::string(c.name) == "levels")
                menu().BackfromSelectionScene();
        }
    }
    EXPECT_FALSE(w.engine().exitRequested());
}

// Tab goes through the controls in order, arrows go to the nearest control that way, Enter
// presses the one with the focus; a dialog that opens takes the focus to its own controls.
TEST_F(MenuKeys, TabArrowsAndEnterWorkTheMainMenu) {
    EXPECT_EQ(focused(), "") << "no ring until a key asks for one";
    key("Next");
    EXPECT_EQ(focused(), "Canvas/MainMenu/TeamName");
    key("MenuDown");
    EXPECT_EQ(focused(), "Canvas/MainMenu/PlayButton");
    key("MenuDown");
    std::string row = focused();
    EXPECT_TRUE(row == "Canvas/MainMenu/DailyButton" || row == "Canvas/MainMenu/SettingsButton")
        << row;
    key("MenuRight");
    EXPECT_EQ(focused(), "Canvas/MainMenu/SettingsButton");
    key("Previous");
    EXPECT_EQ(focused(), "Canvas/MainMenu/DailyButton");
    key("Submit");
    ASSERT_TRUE(shows("Canvas/DailyReward/DailyRewardWindow"));
    key("MenuDown");
    EXPECT_EQ(focused().rfind("Canvas/DailyReward/DailyRewardWindow/", 0), 0u) << focused();
    key("Escape");
    EXPECT_FALSE(shows("Canvas/DailyReward/DailyRewardWindow"));
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a web page cannot close its tab: the main menu asks no quit question";
#endif
    key("Escape");
    ASSERT_TRUE(shows("Canvas/QuitDialog"));
    key("MenuLeft");
    EXPECT_EQ(focused(), "Canvas/QuitDialog/QuitButton");
    key("Submit");
    EXPECT_TRUE(w.engine().exitRequested());
}

}  // namespace
