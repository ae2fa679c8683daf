/*
 * Has the gameplay handler restart the game when an object tagged Player hits this one.
 */
#include "game/arena/RestartGameOnPlaneCollision.h"

#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/physics/Collision.h"

using namespace cs;

void RestartGameOnPlaneCollision::onCollisionEnter(const Collision& hit) {
    if (!hit.gameObject || hit.gameObject->tag() != "Player") return;
    if (auto& gsh = GameplayScript_Handler::gsh) gsh->restartGame();
}
