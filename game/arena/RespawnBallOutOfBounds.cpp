/*
 * Returns the ball in play to its spawn point when a ball touches this object, be it solid or a
 * trigger. Both callbacks lead to respawnIfBall, which does nothing if the handler, ball, level
 * model or spawn point is missing.
 */
#include "game/arena/RespawnBallOutOfBounds.h"

#include "game/arena/ArenaContacts.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

void RespawnBallOutOfBounds::onCollisionEnter(const Collision& hit) {
    if (hit.gameObject) respawnIfBall(*hit.gameObject);
}

void RespawnBallOutOfBounds::onTriggerEnter(Collider& other) {
    // The collider may sit on a child object, so the object that holds the body is tested when
    // there is one.
    auto body = other.attachedBody();
    respawnIfBall(body ? body->gameObject() : other.gameObject());
}

void RespawnBallOutOfBounds::respawnIfBall(GameObject& other) {
    if (!arena::ballOf(other)) return;
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->currentBall || !gsh->currentLevelModel) return;
    const auto& spawn = gsh->currentLevelModel->ballSpawnPoint;
    if (!spawn) return;
    // Whichever ball touched, the one in play goes back; its velocity is kept.
    gsh->currentBall->transform().setPosition(spawn->transform().position());
    gsh->currentBall->transform().setRotation(spawn->transform().rotation());
}
