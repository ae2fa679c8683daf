#pragma once

#include "platform/sdk/DailyRewardPanel.h"

// The menu's daily-reward panel: a claim plays the reward sound and pays coins into the bank.
class DailyRewardHandler : public cs::DailyRewardPanel {
    CS_COMPONENT(DailyRewardHandler)
public:
    static void operations(cs::OperationList<DailyRewardHandler>& ops);
    void ClaimReward() { Claim(); }

protected:
    void claimStarted() override;
    void payPrize(const cs::DailyPrize& prize) override;
};
