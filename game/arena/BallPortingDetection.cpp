/*
 * Turns a ball's entry into a goal volume into a score, a relocation and a cheer. The trigger
 * handler filters out whatever must not count, then picks the rules from the current level's mode.
 * The ball's own ported flag keeps one goal from scoring twice, and the shared gameplay controller
 * holds the scores.
 */
#include "game/arena/BallPortingDetection.h"

#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

void BallPortingDetection::fields(FieldVisitor& v) {
    v("ballSpawnPoint", ballSpawnPoint);
    v("isNPCGoal", isNPCGoal);
    v("isPlayerGoal", isPlayerGoal);
}

void BallPortingDetection::operations(OperationList<BallPortingDetection>& ops) {
    ops.op("RotatePlayer", &BallPortingDetection::RotatePlayer);
}

void BallPortingDetection::onTriggerEnter(Collider& other) {
    auto body = other.attachedBody();
    if (!body) return;
    auto ball = body->gameObject().getComponent<PortingStatus>();
    if (!ball || ball->hasBeenPorted) return;
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->currentLevelModel) return;
    const LevelModel_Handler& lm = *gsh->currentLevelModel;
    // The outcome is decided once the match clock has run out: a goal in the seconds before
    // its dialog opens would make the dialog contradict the scoreboard.
    if (gsh->stopTimer) return;
    if (gsh->countingDown()) {
        // Nothing counts before the start: the ball goes back to its spot, still.
        if (lm.ballSpawnPoint) {
            body->setVelocity({});
            body->setAngularVelocity({});
            body->gameObject().transform().setPosition(lm.ballSpawnPoint->transform().position());
        }
        return;
    }
    // Free kick mode ignores the two goal flags, so a ball entering either kind of goal scores for
    // the player.
    if (lm.freeKickMode) {
        ball->hasBeenPorted = true;
        RotatePlayer();
        gsh->playerScore += 1;
    } else if (lm.versusMode) {
        ball->hasBeenPorted = true;
        RotatePlayer();
        // If both flags are set the player gets the point; with neither, the car is relocated but
        // nobody scores.
        if (isNPCGoal)
            gsh->playerScore += 1;
        else if (isPlayerGoal)
            gsh->npcScore += 1;
        ball->hasPlayerStruckBall = false;
    } else {
        // Other modes leave early, without score, relocation or cheer.
        return;
    }
    // RotatePlayer has already refreshed the score, but before the point was added, so this second
    // call is what shows the new total.
    gsh->UpdateScore();
    if (gsh->crowdCheer) gsh->crowdCheer->play();
}

void BallPortingDetection::RotatePlayer() {
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh) return;
    gsh->RotatePlayer();
    gsh->hideButtons();
    gsh->RelocatePlayers();
    if (gsh->currentLevelModel && gsh->currentLevelModel->freeKickMode &&
        gsh->currentLevelModel->ballShotTimer)
        gsh->currentLevelModel->ballShotTimer->setActive(false);
    gsh->UpdateScore();
}
