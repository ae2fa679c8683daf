/*
 * Draws the selected car's stats as bar lengths relative to the other cars in the list.
 * onLateUpdate watches the garage's selection and does work only when it changes; share then
 * scales each stat between the list's lowest and highest value, and fill sizes and places the bar.
 */
#include "game/frontend/CarStatsBars.h"

#include <algorithm>

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/NOSHandler.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "platform/ui/UiRect.h"

using namespace cs;

void CarStatsBars::fields(FieldVisitor& v) {
    v("cars", cars);
    v("speedBar", speedBar);
    v("turnBar", turnBar);
    v("strikeBar", strikeBar);
    v("barLength", barLength);
    v("leftEnd", leftEnd);
    v("least", least);
}

CarStatsBars::Handling CarStatsBars::handlingOf(const GameObject& car) {
    // A car lacking a motor or a NOSHandler keeps 0 for the stats that would come from it.
    Handling h;
    if (auto motor = car.getComponent<DualStickShooterCharaMotor>()) {
        h.speed = motor->CarSpeed;
        h.turning = motor->turnSpeed;
    }
    if (auto nos = car.getComponent<NOSHandler>()) h.strike = nos->strikePower;
    return h;
}

// The member pointer lets one routine serve all three stats. With values 10, 15 and 20 and least
// at 0.3, the middle car gets 0.3 + 0.7 * 5 / 10 = 0.65.
float CarStatsBars::share(size_t car, float Handling::*stat) const {
    if (car >= cars.size() || !cars[car]) return least;
    float lo = 0, hi = 0;
    bool first = true;
    for (const auto& c : cars) {
        if (!c) continue;
        float value = handlingOf(*c).*stat;
        lo = first ? value : std::min(lo, value);
        hi = first ? value : std::max(hi, value);
        first = false;
    }
    float value = handlingOf(*cars[car]).*stat;
    // Cars that are all equal fill the whole bar; this also avoids dividing by zero.
    if (hi - lo < 1e-6f) return 1;
    return least + (1 - least) * (value - lo) / (hi - lo);
}

void CarStatsBars::fill(GameObject& bar, float s) const {
    float length = barLength * std::clamp(s, 0.0f, 1.0f);
    Vec3 at = bar.transform().localPosition();
    // The position is the bar's middle, so it moves by half the length to hold the left end still:
    // length 150 from leftEnd 0 puts it at 75.
    bar.transform().setLocalPosition({leftEnd + length / 2, at.y, at.z});
    if (auto r = bar.getComponent<UiRect>()) r->size.x = length;
}

void CarStatsBars::onLateUpdate() {
    auto& garage = SelectionStoreHandler::ssh;
    // shown_ starts at -1, so car 0 is drawn the first time too.
    if (!garage || garage->currentSelected == shown_) return;
    shown_ = garage->currentSelected;
    const size_t car = static_cast<size_t>(std::max(shown_, 0));
    if (speedBar) fill(*speedBar, share(car, &Handling::speed));
    if (turnBar) fill(*turnBar, share(car, &Handling::turning));
    if (strikeBar) fill(*strikeBar, share(car, &Handling::strike));
}
