/*
 * Finds the ball behind a contact and starts the player's relocation, for trigger volumes that
 * share these steps.
 */
#include "game/arena/ArenaContacts.h"

#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

namespace arena {

Ref<PortingStatus> ballOf(GameObject& object) {
    return object.getComponent<PortingStatus>();
}

Ref<PortingStatus> ballOf(Collider& collider) {
    auto body = collider.attachedBody();
    // A body's object answers for the colliders attached to it; a collider without a body is
    // judged by its own object.
    return ballOf(body ? body->gameObject() : collider.gameObject());
}

void relocateForBall() {
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh) return;
    gsh->RotatePlayer();
    gsh->hideButtons();
    gsh->RelocatePlayers();
}

}  // namespace arena
