/*
 * Keeps the coin balance in the prefs store and answers questions about the reward and price
 * tables. Writes pass through setTotalEarnedCoins, which updates totalEarnedCoins and the store
 * together; reads pass through storedBalance, which turns a negative value into 0. The first
 * component created becomes storeScript, and a later one destroys its own object.
 */
#include "game/frontend/StoreScriptHandler.h"

#include <limits>

#include "game/frontend/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace cs;

void StoreScriptHandler::fields(FieldVisitor& v) {
    v("totalEarnedCoins", totalEarnedCoins);
    v("rewardPerLevels", rewardPerLevels);
    v("costOfProduct", costOfProduct);
}

void StoreScriptHandler::operations(OperationList<StoreScriptHandler>& ops) {
    ops.op("firstTimeComing", &StoreScriptHandler::firstTimeComing)
        .op("setTotalEarnedCoins", &StoreScriptHandler::setTotalEarnedCoins)
        .op("AddToTotalCoins", &StoreScriptHandler::AddToTotalCoins)
        .op("getTotalEarnedCoins", &StoreScriptHandler::getTotalEarnedCoins);
}

void StoreScriptHandler::onCreate() {
    if (!storeScript)
        storeScript = self<StoreScriptHandler>();
    else
        engine().destroy(gameObject());
    engine().dontDestroyOnLoad(gameObject());
}

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then clamped:
// 2147483647 + 25 gives 2147483647 instead of a negative balance.
int32_t StoreScriptHandler::saturatingAdd(int32_t a, int32_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

void StoreScriptHandler::firstTimeComing(int temp) {
    PrefsStore& prefs = engine().prefs();
    // Only a flag never written makes the grant due: a damaged one (said in the log) was written
    // once, and granting again would reset the balance.
    const int32_t absent = 0, damaged = 1;
    // A stored 0 counts as not yet granted, just like an absent flag.
    if (prefs.getInt(keys::FirstTimeComing_1,
                     prefs.holds(keys::FirstTimeComing_1) ? damaged : absent) != 0)
        return;
    prefs.setInt(keys::FirstTimeComing_1, 1);
    setTotalEarnedCoins(temp);
}

void StoreScriptHandler::setTotalEarnedCoins(int temp) {
    totalEarnedCoins = temp;
    engine().prefs().setInt(keys::TotalCoinsEarned, temp);
}

void StoreScriptHandler::AddToTotalCoins(int amount) {
    // Adds to the stored balance, not to the mirror, so an outdated totalEarnedCoins cannot enter
    // the sum.
    setTotalEarnedCoins(saturatingAdd(storedBalance(), amount));
}

int32_t StoreScriptHandler::getTotalEarnedCoins() {
    totalEarnedCoins = storedBalance();
    return totalEarnedCoins;
}

int32_t StoreScriptHandler::storedBalance() {
    const int32_t stored = engine().prefs().getInt(keys::TotalCoinsEarned);
    if (stored >= 0) return stored;
    // The bank never goes below 0 itself: a negative balance was damaged on disk.
    if (stored != reportedNegative_) {
        // Remembering the value keeps the log to one line while the same damage is read again and
        // again; a different negative value is reported anew.
        reportedNegative_ = stored;
        log::error(Subsystem::Game, "coins: the saved balance " + std::to_string(stored) +
                                        " is below 0; it reads as 0");
    }
    return 0;
}

namespace {
bool inTable(const std::vector<int32_t>& table, int index, const char* what) {
    if (index >= 0 && index < static_cast<int>(table.size())) return true;
    log::error(Subsystem::Game, std::string(what) + " has no entry " + std::to_string(index));
    return false;
}
}  // namespace

int32_t StoreScriptHandler::getRewardOfLevel(int temp) {
    return inTable(rewardPerLevels, temp, "rewardPerLevels") ? rewardPerLevels[temp] : 0;
}

// Tells whether the balance covers the price; no coins are taken here. The mirror is refreshed
// first, and a price equal to the balance passes.
bool StoreScriptHandler::buyCurrentProduct(int temp) {
    getTotalEarnedCoins();
    return inTable(costOfProduct, temp, "costOfProduct") && totalEarnedCoins >= costOfProduct[temp];
}

int32_t StoreScriptHandler::returnCostOfProduct(int temp) {
    return inTable(costOfProduct, temp, "costOfProduct") ? costOfProduct[temp] : 0;
}
