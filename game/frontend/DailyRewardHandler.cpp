/*
 * Ties the reward panel to the game's sound, bank and menu; whichever of the three is absent is
 * skipped.
 */
#include "game/frontend/DailyRewardHandler.h"

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"

void DailyRewardHandler::operations(cs::OperationList<DailyRewardHandler>& ops) {
    ops.op("ClaimReward", &DailyRewardHandler::ClaimReward);
}

void DailyRewardHandler::claimStarted() {
    if (auto& sm = SoundManager::_SoundManager) sm->playRewardClaimSound();
}

void DailyRewardHandler::payPrize(const cs::DailyPrize& prize) {
    // The coins go in first, because updateCoins reads the total back from the bank.
    if (auto& bank = StoreScriptHandler::storeScript) bank->AddToTotalCoins(prize.amount);
    if (auto& menu = MainMenuScriptHandler::mmsh) menu->updateCoins();
}
