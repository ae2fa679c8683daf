/*
 * Moves a car that enters the trigger to the level's player spawn point, taking on its rotation
 * too.
 */
#include "game/arena/RespawnPlayer.h"

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/physics/Collider.h"

using namespace cs;

void RespawnPlayer::onTriggerEnter(Collider& other) {
    // The collider may belong to a part of the car, so the motor is sought on the hierarchy's
    // root, which is also what gets moved.
    GameObject& root = other.gameObject().transform().root().gameObject();
    if (!root.getComponent<DualStickShooterCharaMotor>()) return;
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->currentLevelModel || !gsh->currentLevelModel->playerSpawnPoint) return;
    const Transform& spawn = gsh->currentLevelModel->playerSpawnPoint->transform();
    root.transform().setPosition(spawn.position());
    root.transform().setRotation(spawn.rotation());
}
