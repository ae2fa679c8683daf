/*
 * Holds the menu's scene references, panel flags and last choices, with a method for each menu
 * action. Other code reaches the running menu through mmsh, as the daily reward does to refresh
 * the coin labels after a payout.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"

// A forward declaration will do, since only a Ref to the type is held here.
class SelectionStoreHandler;

// Controller of the main menu: loading overlay, first-run grant, coin labels, panels, the team
// name, the level and environment choice, settings toggles and outside links.
class MainMenuScriptHandler : public cs::Component {
    CS_COMPONENT(MainMenuScriptHandler)
public:
    // Set in onEnable when a reward panel with a child is found.
    cs::Ref<cs::GameObject> dailyRewardCanvas;
    cs::Ref<cs::GameObject> loadingImage;
    // How long loadingSequence keeps the overlay up.
    float loadingDelayTime = 0;
    cs::Ref<cs::GameObject> mainMenu;
    cs::Ref<cs::GameObject> settingsDialoug;
    cs::Ref<cs::Image> soundButton;
    cs::Ref<cs::Image> musicButton;
    std::string soundOn, SoundOff;  // pictures of the toggles
    // Both toggles start as on; the menu code neither reads them from the preferences nor saves
    // them there.
    bool soundState = true;
    bool musicState = true;
    cs::Ref<cs::GameObject> levelSelection;
    bool inLevelSelection = false;
    cs::Ref<cs::GameObject> levelsParent;
    std::vector<cs::Ref<cs::GameObject>> Levels;  // level buttons; the first child is the lock
    // Highest unlocked index, counted from 0. initLevelSelection sets it to 1 on each call,
    // overwriting any value loaded before.
    int32_t totalLevelsUnlocked = 0;
    cs::Ref<cs::GameObject> selectionScene;
    bool inSelectionScene = false;
    // Coin labels that updateCoins fills with one and the same total.
    cs::Ref<cs::TextLabel> MMScene, LS_Scene, SScene;
    cs::Ref<cs::GameObject> MenuStuff;
    cs::Ref<cs::GameObject> vehicle_selection;
    bool clearData = false;
    // Index from 0 to 2; the scene loaded is this plus one.
    int32_t CurrentEnvoirnment = 0;
    int32_t CurrentMode = 0;  // the level index last chosen; the level-won payout reads it
    cs::Ref<cs::GameObject> EnterNameError;
    cs::Ref<cs::GameObject> terms_Conditions;
    // Can be unset before the first onStart, so users must check it.
    static inline cs::StaticRef<MainMenuScriptHandler> mmsh;
    cs::Ref<SelectionStoreHandler> ssh;
    // Must hold some text before selectLevel accepts a level.
    cs::Ref<cs::TextInput> inputF;
    static inline std::string team_name;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<MainMenuScriptHandler>& ops);

    void updateCoins();
    void ShowDailyReward();
    void showLevelSelection();
    void initLevelSelection();
    void showSelectionScene();
    void BackfromSelectionScene();
    void backFromLevelSelection();
    void selectLevel(int temp);
    void NameErrorOK();
    void SelectEnvironment(int temp);
    void LoadLevel();
    void SettingsDialoge();
    void BackFromSettings();
    void MusicToggle();
    void SoundToggle();
    void PlayButtonClickSound();
    void ShowAds();
    void moreAppsButtonClicked();
    void rateUsApp();
    void MoreAppsLink();
    void privacy();
    void LeaderBoard() {}
    void facebookLink() {}
    void gPlusLink() {}

    cs::Sequence loadingSequence();

protected:
    void onEnable() override;
    void onStart() override;
};
