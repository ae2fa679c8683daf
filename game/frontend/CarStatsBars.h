#pragma once

#include <vector>

#include "platform/core/Component.h"

// The garage's handling bars: how fast, how quick to turn and how hard a strike the car on
// display has, each bar filled between the garage's weakest and strongest car in that stat.
class CarStatsBars : public cs::Component {
    CS_COMPONENT(CarStatsBars)
public:
    std::vector<cs::Ref<cs::GameObject>> cars;  // the player car templates, in garage order
    // The fills, grown from their left end: top speed, turning, strike strength.
    cs::Ref<cs::GameObject> speedBar, turnBar, strikeBar;
    float barLength = 300;  // a full bar, reference pixels
    float leftEnd = 0;      // x of every bar's left end, in its parent
    float least = 0.3f;     // share of the bar the weakest car fills

    void fields(cs::FieldVisitor& v) override;

    // A car's three stats in bar order.
    struct Handling {
        float speed = 0, turning = 0, strike = 0;
    };
    static Handling handlingOf(const cs::GameObject& car);
    // The share of the bar a car's stat fills, from the car's index and a stat's getter.
    float share(size_t car, float Handling::*stat) const;

protected:
    void onLateUpdate() override;

private:
    void fill(cs::GameObject& bar, float share) const;
    int32_t shown_ = -1;
};
