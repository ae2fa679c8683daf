/*
 * Hides its object once showSeconds of game time have passed, and a flag shared by all instances
 * makes later ones hide on start until forgetShown clears it.
 */
#include "game/gameplay/ControlsHint.h"

#include "platform/core/Engine.h"

using namespace cs;

namespace {
bool shownThisRun = false;
}  // namespace

void ControlsHint::fields(FieldVisitor& v) {
    v("showSeconds", showSeconds);
    v("shown", shown);
}

void ControlsHint::forgetShown() {
    shownThisRun = false;
}

void ControlsHint::onStart() {
    if (shownThisRun) {
        gameObject().setActive(false);
        return;
    }
    shownThisRun = true;
}

void ControlsHint::onUpdate() {
    shown += engine().deltaTime();
    if (shown >= showSeconds) gameObject().setActive(false);
}
