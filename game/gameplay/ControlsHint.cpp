/*
 * Shows either the keyboard or the touch hint until showSeconds of game time have passed, then
 * switches its own object off. The flag lives outside the component, so it outlasts scene loads.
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
    v("keysText", keysText);
    v("touchText", touchText);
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
    showFor(engine().input().touchFirst());
}

void ControlsHint::showFor(bool touch) {
    if (keysText) keysText->setActive(!touch);
    if (touchText) touchText->setActive(touch);
}

void ControlsHint::onUpdate() {
    // Asked again each frame, so the hint follows a player who changes input device.
    showFor(engine().input().touchFirst());
    shown += engine().deltaTime();
    if (shown >= showSeconds) gameObject().setActive(false);
}
