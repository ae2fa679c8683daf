#pragma once

#include <vector>

#include "game/services/RewardedEvent.h"
#include "platform/core/BoundCall.h"
#include "platform/core/Component.h"

// An offer button: asks the ad manager for a rewarded video and pays its offer when the next
// rewarded video has been watched to the end.
class RewardedBtn : public cs::Component {
    CS_COMPONENT(RewardedBtn)
public:
    enum class AdType { free250, doubleLevelReward, claimSkin, RevivePlayer };

    std::vector<cs::BoundCall> myEvent;  // scene-configured; nothing raises it
    AdType buttonType = AdType::free250;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<RewardedBtn>& ops);

    void ShowRewardedAd();

private:
    void HandleonRewardedVideoViewedSuccessfull();
    // The subscription of this button. It holds the offer type itself, so an offer whose
    // button's scene has gone is still paid.
    RewardedHandler handler();
    static void pay(const RewardedHandler& subscription, AdType type);
};
