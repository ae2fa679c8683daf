#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"

// The coin bank: the one reader and writer of the balance, with the reward and price tables.
class StoreScriptHandler : public cs::Component {
    CS_COMPONENT(StoreScriptHandler)
public:
    int32_t totalEarnedCoins = 0;          // mirror of the stored balance
    std::vector<int32_t> rewardPerLevels;  // coins for winning, by reward tier
    std::vector<int32_t> costOfProduct;    // car prices, by garage index
    static inline cs::StaticRef<StoreScriptHandler> storeScript;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<StoreScriptHandler>& ops);

    void firstTimeComing(int temp);
    void setTotalEarnedCoins(int temp);
    void AddToTotalCoins(int amount);
    int32_t getTotalEarnedCoins();
    // Out-of-table indices pay nothing, cost nothing and buy nothing, with an error line.
    int32_t getRewardOfLevel(int temp);
    bool buyCurrentProduct(int temp);
    int32_t returnCostOfProduct(int temp);

    // a + b kept inside the 32-bit range, so no balance wraps round.
    static int32_t saturatingAdd(int32_t a, int32_t b);

protected:
    void onCreate() override;

private:
    // The saved balance, a damaged negative one read as 0 (said once in the log).
    int32_t storedBalance();
    int32_t reportedNegative_ = 0;  // the negative balance last named in the log
};
