#pragma once

#include "platform/core/Component.h"

// The controls, shown on the first level of a run for a while of play and then not again
// until the game is started anew.
class ControlsHint : public cs::Component {
    CS_COMPONENT(ControlsHint)
public:
    float showSeconds = 12;  // of game time from the level's start; dialogs stop the count
    float shown = 0;         // game time the hint has been up

    void fields(cs::FieldVisitor& v) override;
    // Lets the next level show the hint again, as at the start of a run.
    static void forgetShown();

protected:
    void onStart() override;
    void onUpdate() override;
};
