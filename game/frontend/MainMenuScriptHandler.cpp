/*
 * Switches the main menu's panels and hands the player's choices to the game through the
 * preferences. onStart registers mmsh, restores the team name and starts loadingSequence, which
 * takes the overlay away and then fills the coin labels. The way into a level runs from
 * selectLevel, which insists on a team name, to SelectEnvironment and LoadLevel. Sound, bank, ads
 * and analytics are shared objects, and the steps that need them are skipped when they are absent.
 */
#include "game/frontend/MainMenuScriptHandler.h"

#include "game/frontend/SavedKeys.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreLinks.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/services/AdsManager.h"
#include "game/services/GAScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Links.h"
#include "platform/sdk/DailyRewardPanel.h"

using namespace cs;

void MainMenuScriptHandler::fields(FieldVisitor& v) {
    v("dailyRewardCanvas", dailyRewardCanvas);
    v("loadingImage", loadingImage);
    v("loadingDelayTime", loadingDelayTime);
    v("mainMenu", mainMenu);
    v("settingsDialoug", settingsDialoug);
    v("soundButton", soundButton);
    v("musicButton", musicButton);
    v("soundOn", soundOn);
    v("SoundOff", SoundOff);
    v("soundState", soundState);
    v("musicState", musicState);
    v("levelSelection", levelSelection);
    v("inLevelSelection", inLevelSelection);
    v("levelsParent", levelsParent);
    v("Levels", Levels);
    v("totalLevelsUnlocked", totalLevelsUnlocked);
    v("selectionScene", selectionScene);
    v("inSelectionScene", inSelectionScene);
    v("MMScene", MMScene);
    v("LS_Scene", LS_Scene);
    v("SScene", SScene);
    v("MenuStuff", MenuStuff);
    v("vehicle_selection", vehicle_selection);
    v("clearData", clearData);
    v("CurrentEnvoirnment", CurrentEnvoirnment);
    v("CurrentMode", CurrentMode);
    v("EnterNameError", EnterNameError);
    v("terms_Conditions", terms_Conditions);
    v("ssh", ssh);
    v("inputF", inputF);
}

void MainMenuScriptHandler::operations(OperationList<MainMenuScriptHandler>& ops) {
    using M = MainMenuScriptHandler;
    ops.op("updateCoins", &M::updateCoins)
        .op("ShowDailyReward", &M::ShowDailyReward)
        .op("showLevelSelection", &M::showLevelSelection)
        .op("initLevelSelection", &M::initLevelSelection)
        .op("showSelectionScene", &M::showSelectionScene)
        .op("BackfromSelectionScene", &M::BackfromSelectionScene)
        .op("backFromLevelSelection", &M::backFromLevelSelection)
        .op("selectLevel", &M::selectLevel)
        .op("NameErrorOK", &M::NameErrorOK)
        .op("SelectEnvironment", &M::SelectEnvironment)
        .op("LoadLevel", &M::LoadLevel)
        .op("SettingsDialoge", &M::SettingsDialoge)
        .op("BackFromSettings", &M::BackFromSettings)
        .op("MusicToggle", &M::MusicToggle)
        .op("SoundToggle", &M::SoundToggle)
        .op("PlayButtonClickSound", &M::PlayButtonClickSound)
        .op("ShowAds", &M::ShowAds)
        .op("moreAppsButtonClicked", &M::moreAppsButtonClicked)
        .op("rateUsApp", &M::rateUsApp)
        .op("MoreAppsLink", &M::MoreAppsLink)
        .op("privacy", &M::privacy)
        .op("LeaderBoard", &M::LeaderBoard)
        .op("facebookLink", &M::facebookLink)
        .op("gPlusLink", &M::gPlusLink);
}

namespace {

// Null when no sound manager is active, so callers test the result.
SoundManager* soundManager() {
    return SoundManager::active();
}

}  // namespace

void MainMenuScriptHandler::onEnable() {
    // Sets normal speed whatever scale was in force before the menu was enabled.
    engine().setTimeScale(1);
    // The canvas to show is the panel's first child. If there is no panel, or it has no children,
    // the reference keeps its earlier value.
    if (auto panel = engine().findObjectOfType<DailyRewardPanel>(true);
        panel && panel->gameObject().transform().childCount() > 0)
        dailyRewardCanvas = panel->gameObject().transform().child(0).self();
}

void MainMenuScriptHandler::onStart() {
    // The first menu to start is the shared one; a later instance does not replace it while mmsh
    // is still set.
    if (!mmsh) mmsh = self<MainMenuScriptHandler>();
    // The name typed last time is there again; the player can change it.
    if (inputF && inputF->text().empty())
        inputF->setText(engine().prefs().getString(keys::team_name));
    engine().setTimeScale(1);
    if (auto* sm = soundManager()) sm->playMainMenuSounds(1.0f);
    startSequence(loadingSequence());
}

Sequence MainMenuScriptHandler::loadingSequence() {
    setActive(loadingImage, true);
    co_await wait(loadingDelayTime);
    setActive(loadingImage, false);
    PrefsStore& prefs = engine().prefs();
    // The flag is reset before the ad is asked for, so one setting of it leads to one ad; the next
    // visit finds 0 unless it has been set again.
    if (prefs.getInt(keys::ComingFromGP) == 1) {
        prefs.setInt(keys::ComingFromGP, 0);
        ShowAds();
    }
    // Comes before updateCoins, so coins granted here already show in the labels.
    if (auto& bank = StoreScriptHandler::storeScript) bank->firstTimeComing(50);
    updateCoins();
}

void MainMenuScriptHandler::updateCoins() {
    auto& bank = StoreScriptHandler::storeScript;
    if (!bank) return;
    // The same total goes to three labels, any of which may be unset. Without a bank the method
    // has already returned and the old texts stay.
    for (auto* label : {&LS_Scene, &MMScene, &SScene})
        if (*label) (*label)->text = std::to_string(bank->getTotalEarnedCoins());
}

void MainMenuScriptHandler::ShowDailyReward() {
    setActive(dailyRewardCanvas, true);
}

void MainMenuScriptHandler::showLevelSelection() {
    // The two flags record which panel is open, and backFromLevelSelection decides by them. This
    // method and showSelectionScene each set one and clear the other, so keep them in step with
    // the panels.
    inLevelSelection = true;
    inSelectionScene = false;
    initLevelSelection();
    setActive(mainMenu, false);
    setActive(levelSelection, true);
    setActive(selectionScene, false);
}

void MainMenuScriptHandler::initLevelSelection() {
    totalLevelsUnlocked = 1;
    // totalLevelsUnlocked acts as the highest open index: with 1, the loop hides the locks of
    // levels 0 and 1. The second test stops it earlier when Levels is shorter, and empty entries
    // or buttons without children are passed over.
    for (int i = 0; i <= totalLevelsUnlocked && i < static_cast<int>(Levels.size()); ++i)
        if (Levels[i] && Levels[i]->transform().childCount() > 0)
            Levels[i]->transform().child(0).setActive(false);
}

void MainMenuScriptHandler::showSelectionScene() {
    inLevelSelection = false;
    inSelectionScene = true;
    setActive(selectionScene, true);
    setActive(mainMenu, false);
    setActive(levelSelection, false);
    setActive(vehicle_selection, true);
    setActive(MenuStuff, false);
}

void MainMenuScriptHandler::BackfromSelectionScene() {
    setActive(mainMenu, true);
    setActive(selectionScene, false);
}

// Goes back one panel per call. From the level selection, showSelectionScene sets
// inSelectionScene, so the next call takes the second branch to the main menu; with both flags
// false nothing happens.
void MainMenuScriptHandler::backFromLevelSelection() {
    if (inLevelSelection) {
        inLevelSelection = false;
        showSelectionScene();
    } else if (inSelectionScene) {
        inSelectionScene = false;
        setActive(selectionScene, false);
        setActive(mainMenu, true);
        setActive(vehicle_selection, false);
        setActive(MenuStuff, true);
    }
}

void MainMenuScriptHandler::selectLevel(int temp) {
    PrefsStore& prefs = engine().prefs();
    auto& garage = SelectionStoreHandler::ssh;
    // A missing input field counts as a missing name. Level and name are stored only when this
    // test passes.
    if (inputF && !inputF->text().empty()) {
        prefs.setInt(keys::SelectedLevel, temp);
        // Read back from the preferences, so the field holds what was stored.
        CurrentMode = prefs.getInt(keys::SelectedLevel);
        log::info(Subsystem::Game, "ModeNumer" + std::to_string(CurrentMode));
        prefs.setString(keys::team_name, inputF->text());
        if (garage) garage->EnvironmentSelectionScene();
        return;
    }
    // Without a name the player lands on the main menu with the error showing. The garage's mode
    // panels are closed too, as they are separate objects that hiding selectionScene is not relied
    // on to cover.
    setActive(mainMenu, true);
    setActive(EnterNameError, true);
    setActive(vehicle_selection, false);
    if (garage) {
        setActive(garage->ModeTypeSelection, false);
        setActive(garage->ModeScene, false);
    }
    setActive(selectionScene, false);
}

void MainMenuScriptHandler::NameErrorOK() {
    setActive(EnterNameError, false);
}

void MainMenuScriptHandler::SelectEnvironment(int temp) {
    setActive(loadingImage, true);
    engine().prefs().setInt(keys::SelectedEnvironment, temp);
    // Must be set before LoadLevel, which takes no argument and works from this field.
    CurrentEnvoirnment = engine().prefs().getInt(keys::SelectedEnvironment);
    LoadLevel();
}

void MainMenuScriptHandler::LoadLevel() {
    if (auto* sm = soundManager()) sm->playGameplaySounds();
    // Environments 0 to 2 load scenes 1 to 3. Any other value loads nothing and sends no analytics
    // event.
    if (CurrentEnvoirnment < 0 || CurrentEnvoirnment > 2) return;
    engine().loadScene(CurrentEnvoirnment + 1);
    if (auto analytics = GAScript::Instance())
        analytics->GA_Event_Call(GA_EventType::Start, "Level Start");
}

void MainMenuScriptHandler::SettingsDialoge() {
    setActive(settingsDialoug, true);
    setActive(mainMenu, false);
    log::info(Subsystem::Game, "called");
    // Opening the settings also asks for an ad, when there is an ads manager.
    if (auto& ads = AdsManager::adsManager) ads->ShowAd();
}

void MainMenuScriptHandler::BackFromSettings() {
    setActive(mainMenu, true);
    setActive(settingsDialoug, false);
}

void MainMenuScriptHandler::MusicToggle() {
    // The state before the click decides everything: if music was on, the picture becomes SoundOff
    // and the volume 0; the next click brings back soundOn and 1.
    bool was = musicState;
    musicState = !was;
    if (musicButton) musicButton->picture = was ? SoundOff : soundOn;
    if (auto* sm = soundManager()) sm->musicVolume(was ? 0 : 1);
}

void MainMenuScriptHandler::SoundToggle() {
    // Works as MusicToggle does, but on the effects volume, so the two can be switched
    // independently.
    bool was = soundState;
    soundState = !was;
    if (soundButton) soundButton->picture = was ? SoundOff : soundOn;
    if (auto* sm = soundManager()) sm->sfxVolume(was ? 0 : 1);
}

void MainMenuScriptHandler::PlayButtonClickSound() {
    if (auto* sm = soundManager()) sm->playButtonClickSound();
}

void MainMenuScriptHandler::ShowAds() {
    if (auto& ads = AdsManager::adsManager) ads->ShowAd();
}

void MainMenuScriptHandler::moreAppsButtonClicked() {
    // The link comes from the ads manager, so without one the button does nothing. An empty link
    // is logged and not opened.
    auto& ads = AdsManager::adsManager;
    if (!ads) return;
    std::string link = ads->moreAppsLink();
    if (link.empty()) {
        log::info(Subsystem::Game, "no more-games link for this build");
        return;
    }
    openLink(link, engine().options().headless);
}

void MainMenuScriptHandler::rateUsApp() {
    openLink(store_links::appDetails(), engine().options().headless);
}

void MainMenuScriptHandler::MoreAppsLink() {
    openLink(store_links::developerPage(), engine().options().headless);
}

void MainMenuScriptHandler::privacy() {
    openLink(store_links::privacyPolicy(), engine().options().headless);
}
