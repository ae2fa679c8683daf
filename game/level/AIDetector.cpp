/*
 * Switches an opposing driver's chase target between cars and the ball: a car entering the trigger
 * becomes the target, and one leaving restores the ball in play. Friendly drivers keep their
 * target.
 */
#include "game/level/AIDetector.h"

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

using namespace cs;

void AIDetector::fields(FieldVisitor& v) {
    v("ai", ai);
}

void AIDetector::onTriggerEnter(Collider& other) {
    GameObject& root = other.transform().root().gameObject();
    log::info(Subsystem::Play, root.name());
    if (!ai) return;
    if (root.getComponent<DualStickShooterCharaMotor>()) {
        // Only a collider whose own object carries the motor sets the target; the car's other
        // parts stop here.
        if (!ai->friendly && other.gameObject().getComponent<DualStickShooterCharaMotor>())
            ai->chaseTarget = other.gameObject().self();
        return;
    }
    if (auto driver = other.gameObject().getComponent<VehicleAIController>();
        driver && !ai->friendly)
        ai->chaseTarget = driver->gameObject().self();
}

void AIDetector::onTriggerExit(Collider& other) {
    if (!ai || ai->friendly) return;
    GameObject& root = other.transform().root().gameObject();
    if (!root.getComponent<DualStickShooterCharaMotor>() &&
        !root.getComponent<VehicleAIController>())
        return;
    // GetClosestBall leaves a car target alone, so the ball is put back here.
    if (auto& gsh = GameplayScript_Handler::gsh) ai->chaseTarget = gsh->currentBall;
}
