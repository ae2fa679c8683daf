#pragma once

#include <string>
#include <vector>

#include "game/services/RewardedEvent.h"
#include "platform/core/BoundCall.h"
#include "platform/core/Component.h"

namespace cs {
class TextLabel;
}

// An offer button: asks the ad manager for a rewarded video and pays its offer when the next
// rewarded video has been watched to the end. One offer of a button waits at a time, and the
// button takes no press while no video is ready.
class RewardedBtn : public cs::Component {
    CS_COMPONENT(RewardedBtn)
public:
    enum class AdType { free250, doubleLevelReward, claimSkin, RevivePlayer };

    std::vector<cs::BoundCall> myEvent;  // scene-configured; nothing raises it
    AdType buttonType = AdType::free250;
    cs::Ref<cs::TextLabel> offerLabel;    // says what the offer pays; may be unset
    cs::Ref<cs::GameObject> waitingNote;  // shown while no video is ready; may be unset

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<RewardedBtn>& ops);

    void ShowRewardedAd();
    // Whether an offer of this button waits for a finished video.
    bool pending();

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    void HandleonRewardedVideoViewedSuccessfull();
    // The subscription of this button. It holds the offer type itself, so an offer whose
    // button's scene has gone is still paid.
    RewardedHandler handler();
    // Takes presses only while a video is ready, and says so; the bonus says what it pays.
    void refresh();
    static void pay(const RewardedHandler& subscription, AdType type,
                    const cs::Ref<RewardedBtn>& button);

    bool paid_ = false;  // a one-off offer (the level's bonus) has been paid
};
