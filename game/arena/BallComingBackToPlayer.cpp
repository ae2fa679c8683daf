/*
 * Tracks the ball's entries into a trigger: the first only sets a flag, the second relocates the
 * player and deactivates the object.
 */
#include "game/arena/BallComingBackToPlayer.h"

#include "game/arena/ArenaContacts.h"
#include "game/arena/PortingStatus.h"

using namespace cs;

void BallComingBackToPlayer::fields(FieldVisitor& v) {
    v("hasPassed", hasPassed);
}

void BallComingBackToPlayer::onTriggerEnter(Collider& other) {
    if (!arena::ballOf(other)) return;
    if (!hasPassed) {
        hasPassed = true;
        return;
    }
    arena::relocateForBall();
    gameObject().setActive(false);
}
