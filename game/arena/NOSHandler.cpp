/*
 * Triples the car's forward speed for a while on a key press, and adds an impulse to a ball the
 * car hits. onUpdate guards the press with a flag that it sets before starting startNos, so later
 * frames do not start the sequence again. The sequence changes the motor's speed, waits and puts
 * it back. Collisions are handled apart from the boost.
 */
#include "game/arena/NOSHandler.h"

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyButton.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"

using namespace cs;

void NOSHandler::fields(FieldVisitor& v) {
    v("isInNos", isInNos);
    v("nosDelay", nosDelay);
    v("tempNOSValue", tempNOSValue);
    v("ballForce", ballForce);
    v("boostFlame", boostFlame);
    v("boostSound", boostSound);
    v("strikePower", strikePower);
}

void NOSHandler::operations(OperationList<NOSHandler>& ops) {
    ops.op("startNos", &NOSHandler::startNos);
}

void NOSHandler::onStart() {
    auto& gsh = GameplayScript_Handler::gsh;
    // Without a handler or a level model this is false, so ballForce is shown.
    bool versus = gsh && gsh->currentLevelModel && gsh->currentLevelModel->versusMode;
    if (ballForce) ballForce->setActive(!versus);
}

void NOSHandler::onUpdate() {
    // A car held for the kick-off cannot use its one boost before GO.
    if (auto motor = gameObject().getComponent<DualStickShooterCharaMotor>();
        motor && !motor->enabled())
        return;
    if (engine().input().key("N") && !isInNos) {
        isInNos = true;
        startSequence(startNos());
        // The one boost of the level is spent: its on-screen button shows it.
        for (const auto& k : engine().findObjectsOfType<KeyButton>())
            if (k->key == "N")
                if (auto b = k->gameObject().getComponent<Button>()) b->interactable = false;
    }
}

Sequence NOSHandler::startNos() {
    auto motor = gameObject().getComponent<DualStickShooterCharaMotor>();
    if (!motor) co_return;
    // The saved speed is written back after the wait, so a speed of 10 becomes 30 and then 10
    // again. Changes made to forwardSpeed meanwhile are lost, and runs must not overlap, or the
    // second would save the tripled value.
    tempNOSValue = motor->forwardSpeed;
    motor->forwardSpeed = motor->forwardSpeed + 2 * motor->forwardSpeed;
    if (boostFlame) boostFlame->setActive(true);
    if (boostSound) boostSound->play();
    co_await wait(nosDelay);
    motor->forwardSpeed = tempNOSValue;
    if (boostFlame) boostFlame->setActive(false);
}

void NOSHandler::onCollisionEnter(const Collision& hit) {
    if (!hit.body || !hit.body->gameObject().getComponent<PortingStatus>()) return;
    auto own = gameObject().getComponent<PhysicsBody>();
    // Strength follows the car's speed at contact: speed 20 with strikePower 1.5 gives an impulse
    // of 30 along the car's forward axis, whatever the contact angle. A car without a body adds
    // nothing.
    float strength = own ? own->speed() * strikePower : 0;
    hit.body->addForce(transform().forward() * strength, ForceMode::Impulse);
}
