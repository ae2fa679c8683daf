#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

// Makes a button pulse for ever: up to upScale with the chosen easing, down to downScale with
// the default one, each half taking `time` seconds.
class ButtonPop : public cs::Component {
    CS_COMPONENT(ButtonPop)
public:
    cs::Vec3 upScale;
    cs::Vec3 downScale;
    float time = 0;
    cs::Ease easeType = cs::Ease::Linear;
    bool scaleUp = false;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<ButtonPop>& ops);

    void ScaleUp();
    void ScaleDown();

protected:
    void onStart() override {
        if (scaleUp) ScaleUp();
    }
};
