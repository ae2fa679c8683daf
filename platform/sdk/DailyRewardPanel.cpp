/*
 * Pays one prize per local calendar day and works out which prize that is from two stored numbers:
 * the day of the last claim and the prize number it paid. Both questions, whether a prize is due
 * and which one, go through lastClaimDay, so a missing, damaged or far-future record counts as no
 * claim at all. Claim settles the prize, stores the new record, pays, and then redraws the tiles
 * from that record.
 */
#include "platform/sdk/DailyRewardPanel.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cs {
namespace {

int64_t localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days from the civil date (Howard Hinnant's algorithm), independent of time zones.
    int y = local.tm_year + 1900;
    unsigned m = static_cast<unsigned>(local.tm_mon + 1), d = static_cast<unsigned>(local.tm_mday);
    // Years are counted from March, so January and February belong to the year before. For 1
    // January 1970 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the result is
    // 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    int era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::optional<int64_t> DailyRewardPanel::lastClaimDay() const {
    const PrefsStore& prefs = engine().prefs();
    if (!prefs.holds(kLastDayKey)) return std::nullopt;
    constexpr int32_t kDamaged = std::numeric_limits<int32_t>::min();  // never saved: days are >= 0
    const int32_t day = prefs.getInt(kLastDayKey, kDamaged);
    if (day == kDamaged) return std::nullopt;
    // A claim dated after tomorrow was made under a clock that was ahead; honouring it would
    // hold the prize back until then, for good at the far end of the range.
    const auto& clock = today();
    const int64_t now = clock ? clock() : localToday();
    // With today at 20000, a stored 20001 is still honoured and blocks a claim, while 20002 is
    // dropped and a prize is due.
    if (day > now + 1) {
        if (!reportedFuture_)
            log::error(Subsystem::Sdk, "daily reward: the last claim is dated day " +
                                           std::to_string(day) + ", after today (day " +
                                           std::to_string(now) +
                                           "); it reads as damaged and a prize is due");
        reportedFuture_ = true;
        return std::nullopt;
    }
    return day;
}

// One clock shared by all panels, handed out by reference so that assigning to the result replaces
// it.
std::function<int64_t()>& DailyRewardPanel::today() {
    static std::function<int64_t()> clock = localToday;
    return clock;
}

void DailyRewardPanel::fields(FieldVisitor& v) {
    v("claimedPictures", claimedPictures);
    v("prizeWindow", prizeWindow);
    v("prizeImage", prizeImage);
    v("prizeText", prizeText);
    v("dayImages", dayImages);
    v("claimButton", claimButton);
}

void DailyRewardPanel::onStart() {
    showDays();
}

void DailyRewardPanel::showDays() {
    bool due = canClaimToday();
    // Days taken in the running week: those before the one due, or up to today's claim.
    int taken = due ? nextDay() - 1 : engine().prefs().getInt(kDayKey);
    for (size_t i = 0; i < dayImages.size() && i < prizes.size(); ++i) {
        if (!dayImages[i]) continue;
        bool done = int(i) < taken && i < claimedPictures.size();
        dayImages[i]->picture = done ? claimedPictures[i] : prizes[i].picture;
    }
    if (claimButton) claimButton->interactable = due;
}

int DailyRewardPanel::nextDay() const {
    if (prizes.empty()) return 0;
    const auto lastDay = lastClaimDay();
    if (!lastDay) return 1;
    int64_t now = today()();
    int claimed = engine().prefs().getInt(kDayKey);
    // Wraps after the last prize: with seven, 3 leads to 3 % 7 + 1 = 4 and 7 leads to 1. A stored
    // number below 1 starts the week again.
    if (now == *lastDay + 1 && claimed >= 1) return claimed % static_cast<int>(prizes.size()) + 1;
    return 1;
}

bool DailyRewardPanel::canClaimToday() const {
    // Claim relies on this refusal: with no prizes nextDay returns 0, and day - 1 would not be a
    // valid index.
    if (prizes.empty()) return false;
    const auto lastDay = lastClaimDay();
    if (!lastDay) return true;
    // Today not after the last claim: claimed already, or the clock went back.
    return today()() > *lastDay;
}

int DailyRewardPanel::Claim() {
    claimStarted();
    if (!canClaimToday()) {
        log::info(Subsystem::Sdk, "daily reward: nothing due today");
        return 0;
    }
    // Must be read before the store is written, because nextDay works from the same two keys.
    int day = nextDay();
    int64_t now = today()();
    PrefsStore& prefs = engine().prefs();
    // Stored before payPrize runs, so a claim made from inside the payout already finds today
    // taken.
    prefs.setInt(kLastDayKey, static_cast<int32_t>(std::clamp<int64_t>(
                                  now, 0, std::numeric_limits<int32_t>::max())));
    prefs.setInt(kDayKey, day);
    const DailyPrize& prize = prizes[static_cast<size_t>(day - 1)];
    if (prizeWindow) prizeWindow->setActive(true);
    if (prizeImage && static_cast<size_t>(day - 1) < claimedPictures.size())
        prizeImage->picture = claimedPictures[static_cast<size_t>(day - 1)];
    // A prize without an amount is only named in the window; payPrize is not called for it.
    if (prize.amount >= 1) {
        payPrize(prize);
        if (prizeText)
            prizeText->text = "You got " + std::to_string(prize.amount) + " " + prize.unit + "!";
    } else if (prizeText) {
        prizeText->text = "You got " + prize.unit + "!";
    }
    showDays();
    return day;
}

}  // namespace cs
