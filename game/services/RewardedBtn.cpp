/*
 * Turns a press on an offer button into a subscription to the manager's completion event followed
 * by a request for a video. When the event is raised, the handler removes its own subscription and
 * pays the offer in coins through the store, then refreshes the menu's coin display.
 */
#include "game/services/RewardedBtn.h"

#include <algorithm>
#include <limits>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/level/LevelModel_Handler.h"
#include "game/services/AdsManager.h"
#include "platform/core/Log.h"

using namespace cs;

void RewardedBtn::fields(FieldVisitor& v) {
    BoundCallTargets targets(myEvent);
    v("myEvent", targets);
    auto type = static_cast<int32_t>(buttonType);
    v("buttonType", type);
    buttonType = static_cast<AdType>(type);
}

void RewardedBtn::operations(OperationList<RewardedBtn>& ops) {
    ops.op("ShowRewardedAd", &RewardedBtn::ShowRewardedAd);
}

RewardedHandler RewardedBtn::handler() {
    RewardedHandler h;
    h.target = shared_from_this();
    h.method = "HandleonRewardedVideoViewedSuccessfull";
    AdType type = buttonType;
    // The handler copies itself without its call to unsubscribe, which compares target and
    // method only.
    h.call = [target = h.target, method = h.method, type] {
        pay(RewardedHandler{target, method, nullptr}, type);
    };
    return h;
}

void RewardedBtn::ShowRewardedAd() {
    if (!AdsManager::adsManager) return;
    // Subscribed before the request, so the handler is in place even if the event is raised during
    // that call.
    AdsManager::rewardedCompleted.subscribe(handler());
    AdsManager::adsManager->ShowRewardedVideoAd();
}

void RewardedBtn::HandleonRewardedVideoViewedSuccessfull() {
    pay(handler(), buttonType);
}

void RewardedBtn::pay(const RewardedHandler& subscription, AdType type) {
    // Each payment uses up one subscription, so a later video does not pay this offer again.
    if (AdsManager::adsManager) AdsManager::rewardedCompleted.unsubscribe(subscription);
    auto credit = [](int64_t coins) {
        auto& bank = StoreScriptHandler::storeScript;
        if (bank) {
            // Never lowers the balance and never wraps it.
            int64_t sum = int64_t{bank->getTotalEarnedCoins()} + std::max<int64_t>(coins, 0);
            // The sum is made in 64 bits and then capped: a balance of 2147483600 plus 250 gives
            // 2147483850, stored as 2147483647.
            bank->setTotalEarnedCoins(
                static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
        }
        if (auto& menu = MainMenuScriptHandler::mmsh) menu->updateCoins();
    };
    switch (type) {
        case AdType::free250:
            log::info(Subsystem::Ads, "Diye Coins");
            credit(250);
            break;
        case AdType::doubleLevelReward: {
            auto& level = LevelModel_Handler::_instance;
            // Widened before doubling, so the product cannot overflow: a reward of 300 pays 600.
            // With no level loaded it credits 0, which still refreshes the menu.
            credit(level ? 2 * int64_t{level->levelReward} : 0);
            break;
        }
        // No coins are paid for these kinds, though their subscription has been removed above.
        case AdType::claimSkin:
        case AdType::RevivePlayer:
            break;
    }
}
