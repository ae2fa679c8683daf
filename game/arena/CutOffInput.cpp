/*
 * Lets the ball through once and relocates the player on its next entry, then clears the flag so
 * the cycle can repeat.
 */
#include "game/arena/CutOffInput.h"

#include "game/arena/ArenaContacts.h"
#include "game/arena/PortingStatus.h"

using namespace cs;

void CutOffInput::fields(FieldVisitor& v) {
    v("hasPassedThrough", hasPassedThrough);
}

void CutOffInput::onTriggerEnter(Collider& other) {
    if (!arena::ballOf(other)) return;
    if (!hasPassedThrough) {
        hasPassedThrough = true;
        return;
    }
    arena::relocateForBall();
    hasPassedThrough = false;
}
