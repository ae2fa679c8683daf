/*
 * Runs the garage: browsing cars, buying them and moving through the panels that follow.
 * currentSelected is the shared state; it indexes the car displays, the store's prices and the
 * saved ownership keys alike, so these must keep the same order. After each move or at start,
 * delayedLeftRightState sets the arrows and then has checkUnlockedState choose between the price
 * with its buy button and the select button. Ownership is read from the preferences each time
 * instead of being cached.
 */
#include "game/frontend/SelectionStoreHandler.h"

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SavedKeys.h"
#include "game/frontend/StoreScriptHandler.h"
#include "platform/core/Engine.h"

using namespace cs;

void SelectionStoreHandler::fields(FieldVisitor& v) {
    v("objectSelected", objectSelected);
    v("currentSelected", currentSelected);
    v("cameraLookingAtPlayer", cameraLookingAtPlayer);
    v("leftButton", leftButton);
    v("rightButton", rightButton);
    v("selectPlayer", selectPlayer);
    v("EnvironmentScene", EnvironmentScene);
    v("ModeScene", ModeScene);
    v("ModeTypeSelection", ModeTypeSelection);
    v("buyPlayer", buyPlayer);
    v("costOfPlayer", costOfPlayer);
    v("notEnoughCoins", notEnoughCoins);
    v("costOfPlayerText", costOfPlayerText);
    v("temp", temp);
}

void SelectionStoreHandler::operations(OperationList<SelectionStoreHandler>& ops) {
    using S = SelectionStoreHandler;
    ops.op("leftRightState", &S::leftRightState)
        .op("delayedLeftRightState", &S::delayedLeftRightState)
        .op("checkUnlockedState", &S::checkUnlockedState)
        .op("buyProduct", &S::buyProduct)
        .op("selectedPlayer", &S::selectedPlayer)
        .op("ModeSelectionScene", &S::ModeSelectionScene)
        .op("BackFormModeSeltion", &S::BackFormModeSeltion)
        .op("ModeTypeSelectionScene", &S::ModeTypeSelectionScene)
        .op("BackFromTypeSelection", &S::BackFromTypeSelection)
        .op("EnvironmentSelectionScene", &S::EnvironmentSelectionScene)
        .op("BackFromEnvironmentSelection", &S::BackFromEnvironmentSelection)
        .op("CheckAllUnlock", &S::CheckAllUnlock);
}

void SelectionStoreHandler::onCreate() {
    // The first instance registers itself; a later one leaves the reference alone.
    if (!ssh) ssh = self<SelectionStoreHandler>();
}

void SelectionStoreHandler::onStart() {
    PrefsStore& prefs = engine().prefs();
    // The first car is free. Its key must be written before the refresh below, which reads it to
    // decide between buying and selecting.
    if (prefs.getInt(keys::UnlockedPlayer(0)) == 0) prefs.setInt(keys::UnlockedPlayer(0), 1);
    delayedLeftRightState();
}

void SelectionStoreHandler::showCar(bool on) {
    // Guards against an empty list or an index set out of range from the scene's data.
    if (currentSelected >= 0 && currentSelected < static_cast<int32_t>(objectSelected.size()))
        setActive(objectSelected[currentSelected], on);
}

void SelectionStoreHandler::leftRightState(bool next) {
    int32_t n = static_cast<int32_t>(objectSelected.size());
    // The arrows that would leave the list are hidden; a press that gets here anyway (a
    // script, a stale tap) stays on the list instead of reading past it.
    if ((next && currentSelected >= n - 1) || (!next && currentSelected <= 0)) return;
    // showCar works on currentSelected, so the old car has to be hidden before the index moves and
    // the new one shown after it.
    showCar(false);
    currentSelected += next ? 1 : -1;
    delayedLeftRightState();
    showCar(true);
}

void SelectionStoreHandler::delayedLeftRightState() {
    int32_t n = static_cast<int32_t>(objectSelected.size());
    if (currentSelected < n - 1) {
        setActive(leftButton, true);
        setActive(rightButton, true);
    }
    // The two end tests are separate, so a list with a single car hides both arrows. In a list of
    // three, index 0 hides the left one and index 2 the right one.
    if (currentSelected == 0) setActive(leftButton, false);
    if (currentSelected == n - 1) setActive(rightButton, false);
    checkUnlockedState();
}

void SelectionStoreHandler::checkUnlockedState() {
    auto& bank = StoreScriptHandler::storeScript;
    // Only the value 1 means owned; anything else offers the car for sale.
    if (engine().prefs().getInt(keys::UnlockedPlayer(currentSelected)) == 1) {
        setActive(costOfPlayer, false);
        setActive(buyPlayer, false);
        setActive(selectPlayer, true);
    } else {
        setActive(costOfPlayer, true);
        setActive(buyPlayer, true);
        setActive(selectPlayer, false);
        // Without a store the price label keeps its previous text.
        if (costOfPlayerText && bank)
            costOfPlayerText->text = std::to_string(bank->returnCostOfProduct(currentSelected));
    }
}

void SelectionStoreHandler::buyProduct() {
    // A car already owned costs nothing more: show it as owned instead of charging again.
    if (engine().prefs().getInt(keys::UnlockedPlayer(currentSelected)) == 1) {
        checkUnlockedState();
        return;
    }
    auto& bank = StoreScriptHandler::storeScript;
    // A missing store is treated like a refused purchase: the message appears, and neither the
    // coin balance nor the ownership key is written here.
    if (!bank || !bank->buyCurrentProduct(currentSelected)) {
        setActive(notEnoughCoins, true);
        return;
    }
    // The price is taken off here, after the store has agreed: a balance of 500 and a cost of 200
    // leave 300. `temp` only carries the result to the next call.
    temp = bank->getTotalEarnedCoins() - bank->returnCostOfProduct(currentSelected);
    bank->setTotalEarnedCoins(temp);
    setActive(costOfPlayer, false);
    setActive(buyPlayer, false);
    setActive(selectPlayer, true);
    // This key is what makes the purchase last: checkUnlockedState reads it whenever the player
    // browses back to the car.
    engine().prefs().setInt(keys::UnlockedPlayer(currentSelected), 1);
    // Comes after the new balance is stored, so that the menu has the reduced amount to show.
    if (auto& menu = MainMenuScriptHandler::mmsh) menu->updateCoins();
}

// Saves the car on display without testing ownership itself; checkUnlockedState keeps selectPlayer
// hidden for cars not yet bought.
void SelectionStoreHandler::selectedPlayer() {
    engine().prefs().setInt(keys::currentSelectedPlayer, currentSelected);
}

void SelectionStoreHandler::ModeSelectionScene() {
    setActive(ModeScene, true);
    // The garage panel belongs to the main menu, so it is reached through the menu's reference.
    // Without a menu the mode panel still opens and the car is still saved.
    if (auto& menu = MainMenuScriptHandler::mmsh) setActive(menu->selectionScene, false);
    selectedPlayer();
}

// Going back swaps the panels only; the car saved on the way in stays saved.
void SelectionStoreHandler::BackFormModeSeltion() {
    if (auto& menu = MainMenuScriptHandler::mmsh) setActive(menu->selectionScene, true);
    setActive(ModeScene, false);
}

// This and the methods below form a chain from mode to mode type to environment. Each step shows
// one panel and hides its neighbour, and each Back method does the reverse, so a panel added
// between them needs both directions changed.
void SelectionStoreHandler::ModeTypeSelectionScene() {
    setActive(ModeTypeSelection, true);
    setActive(ModeScene, false);
}

void SelectionStoreHandler::BackFromTypeSelection() {
    setActive(ModeScene, true);
    setActive(ModeTypeSelection, false);
}

void SelectionStoreHandler::EnvironmentSelectionScene() {
    setActive(EnvironmentScene, true);
    setActive(ModeTypeSelection, false);
}

void SelectionStoreHandler::BackFromEnvironmentSelection() {
    setActive(ModeTypeSelection, true);
    setActive(EnvironmentScene, false);
}
