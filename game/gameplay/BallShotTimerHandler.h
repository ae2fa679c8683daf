#pragma once

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

// The 10-second shot clock of free-kick levels, switched on and off by its object's active
// state; when it runs out the car and the ball are brought back for the next shot.
class BallShotTimerHandler : public cs::Component {
    CS_COMPONENT(BallShotTimerHandler)
public:
    cs::Ref<cs::TextLabel> timerText;
    float time = 10;
    bool stopTimer = false;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<BallShotTimerHandler>& ops);

    cs::Sequence StartCoundownTimer();

protected:
    void onEnable() override;
    void onLateUpdate() override;
    void onDisable() override;
};
