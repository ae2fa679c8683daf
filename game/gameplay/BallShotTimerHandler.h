#pragma once

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

// The 10-second shot clock of free-kick levels, switched on and off by its object's active
// state.
class BallShotTimerHandler : public cs::Component {
    CS_COMPONENT(BallShotTimerHandler)
public:
    cs::Ref<cs::TextLabel> timerText;
    float time = 10;
    bool stopTimer = false;

    void fields(cs::FieldVisitor& v) override {
        v("timerText", timerText);
        v("time", time);
        v("stopTimer", stopTimer);
    }
};
