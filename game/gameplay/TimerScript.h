#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

// The free-kick level clock: counts down the allotted time in minutes and seconds.
class TimerScript : public cs::Component {
    CS_COMPONENT(TimerScript)
public:
    cs::Ref<cs::TextLabel> timerText;
    float time = 5;
    bool stopTimer = false;
    std::string minutes, seconds, returnedTimer;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<TimerScript>& ops);

    // The current time as "M : SS" for the objective text.
    std::string ReturnTime();
    cs::Sequence StartCoundownTimer();

protected:
    void onStart() override;
    void onLateUpdate() override;
};
