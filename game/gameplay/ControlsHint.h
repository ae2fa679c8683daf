#pragma once

#include "platform/core/Component.h"

// The controls, shown on the first level of a run for a while of play and then not again
// until the game is started anew: the touch ones to a player who last touched the screen,
// the keyboard and pad ones to everyone else.
class ControlsHint : public cs::Component {
    CS_COMPONENT(ControlsHint)
public:
    float showSeconds = 12;  // of game time from the level's start; dialogs stop the count
    float shown = 0;         // game time the hint has been up
    cs::Ref<cs::GameObject> keysText;   // the keyboard and gamepad lines
    cs::Ref<cs::GameObject> touchText;  // the on-screen stick and button lines

    void fields(cs::FieldVisitor& v) override;
    // Lets the next level show the hint again, as at the start of a run.
    static void forgetShown();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void showFor(bool touch);
};
