/*
 * Turns a press into a subscription and a video request, and the finished video into coins. The
 * press leaves a handler in the completion event's list; when the event is raised, that handler
 * calls pay, which first removes the subscription and then credits the offer. No flag records a
 * waiting offer, so pending() looks for it in that list. Apart from this, refresh() polls the ad
 * manager on enable and on update to set the button, note and label.
 */
#include "game/services/RewardedBtn.h"

#include <algorithm>
#include <limits>

#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/level/LevelModel_Handler.h"
#include "game/services/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

using namespace cs;

namespace {

// Twice the level's reward, or 0 when no level handler is set. Doubling in 64 bits keeps the sum
// from overflowing before the clamp: 150 gives 300, a negative reward gives 0 and 1,500,000,000 is
// cut to 2,147,483,647.
int32_t levelBonus() {
    auto& level = LevelModel_Handler::_instance;
    if (!level) return 0;
    const int64_t coins = 2 * int64_t{level->levelReward};
    return static_cast<int32_t>(std::clamp<int64_t>(coins, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void RewardedBtn::fields(FieldVisitor& v) {
    BoundCallTargets targets(myEvent);
    v("myEvent", targets);
    auto type = static_cast<int32_t>(buttonType);
    v("buttonType", type);
    buttonType = static_cast<AdType>(type);
    v("offerLabel", offerLabel);
    v("waitingNote", waitingNote);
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
    h.call = [target = h.target, method = h.method, type, button = self<RewardedBtn>()] {
        pay(RewardedHandler{target, method, nullptr}, type, button);
    };
    return h;
}

// A handler built afresh still matches the stored one, because equality ignores the call.
bool RewardedBtn::pending() {
    return AdsManager::rewardedCompleted.contains(handler());
}

void RewardedBtn::ShowRewardedAd() {
    if (!AdsManager::adsManager || paid_) return;
    // One video pays one reward: a second press while the offer waits only asks for the video.
    if (!pending()) AdsManager::rewardedCompleted.subscribe(handler());
    AdsManager::adsManager->ShowRewardedVideoAd();
}

void RewardedBtn::HandleonRewardedVideoViewedSuccessfull() {
    pay(handler(), buttonType, self<RewardedBtn>());
}

void RewardedBtn::onEnable() {
    refresh();
}

void RewardedBtn::onUpdate() {
    refresh();
}

void RewardedBtn::refresh() {
    const bool ready = AdsManager::adsManager && AdsManager::adsManager->rewardedVideoReady();
    if (auto button = gameObject().getComponent<Button>()) button->interactable = ready;
    // Touches the note only when its state is wrong, so repeated refreshes do not set it again.
    if (waitingNote && waitingNote->activeSelf() == ready) waitingNote->setActive(!ready);
    if (offerLabel && buttonType == AdType::doubleLevelReward) {
        const std::string text = "BONUS +" + std::to_string(levelBonus());
        if (offerLabel->text != text) offerLabel->text = text;
    }
}

void RewardedBtn::pay(const RewardedHandler& subscription, AdType type,
                      const Ref<RewardedBtn>& button) {
    if (AdsManager::adsManager) AdsManager::rewardedCompleted.unsubscribe(subscription);
    auto credit = [](int64_t coins) {
        auto& bank = StoreScriptHandler::storeScript;
        if (bank) {
            // Never lowers the balance and never wraps it.
            int64_t sum = int64_t{bank->getTotalEarnedCoins()} + std::max<int64_t>(coins, 0);
            bank->setTotalEarnedCoins(
                static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
        }
        if (auto& menu = MainMenuScriptHandler::mmsh) menu->updateCoins();
    };
    // The bonus is worked out here and not at the press, so it follows the level handler as it
    // stands when the video has finished.
    switch (type) {
        case AdType::free250:
            log::info(Subsystem::Ads, "Diye Coins");
            credit(250);
            break;
        case AdType::doubleLevelReward:
            // Paid once per outcome: the offer leaves the panel it was on.
            credit(levelBonus());
            if (button) {
                // From here on ShowRewardedAd returns at once, even if the object is made active
                // again.
                button->paid_ = true;
                button->gameObject().setActive(false);
            }
            break;
        case AdType::claimSkin:
        case AdType::RevivePlayer:
            break;
    }
}
