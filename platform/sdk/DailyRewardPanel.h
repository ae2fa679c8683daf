#pragma once

#include <optional>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace cs {

// One day's prize.
struct DailyPrize {
    int32_t amount = 0;
    std::string unit;  // "Coins", or the name of a prize without an amount
    std::string picture;
};

// A week of daily prizes, one claim per calendar day. Claims are kept in the store under the
// panel's own keys. Consecutive days walk through the prizes; a missed day starts again at
// day 1; a clock set backwards never pays twice.
class DailyRewardPanel : public Component {
public:
    std::vector<DailyPrize> prizes;            // day 1 first
    std::vector<std::string> claimedPictures;  // per day, shown in the prize window
    Ref<GameObject> prizeWindow;
    Ref<Image> prizeImage;
    Ref<TextLabel> prizeText;
    std::vector<Ref<Image>> dayImages;  // the week's tiles: taken days show the claimed picture
    Ref<Button> claimButton;            // pressable only while a prize is due

    static constexpr const char* kLastDayKey = "DailyReward_LastDay";  // days since 1970, local
    static constexpr const char* kDayKey = "DailyReward_Day";          // the day last claimed, 1..N

    void fields(FieldVisitor& v) override;

    // Claims today's prize if it is due; returns the day paid, or 0 when none is due.
    int Claim();
    // The day the next claim would pay, and whether it is due today.
    int nextDay() const;
    bool canClaimToday() const;

    // Today as days since 1970 in local time; tests replace it.
    static std::function<int64_t()>& today();
    // Shows the taken days of the running week and whether the claim button can be pressed.
    void showDays();

protected:
    void onStart() override;
    // What a claim does besides the window: the game plays its sound and pays coins.
    virtual void claimStarted() {}
    virtual void payPrize(const DailyPrize&) {}

private:
    // The day of the last claim; none before the first, and none for a damaged value (the store
    // or this panel says so once).
    std::optional<int64_t> lastClaimDay() const;
    mutable bool reportedFuture_ = false;  // a claim dated in the future has been logged
};

}  // namespace cs
