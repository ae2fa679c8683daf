/*
 * Runs the shot clock for as long as its object is active. Enabling it shows the label and starts
 * a sequence that counts time down, while onLateUpdate watches for zero and then hands the car
 * over to GameplayScript_Handler and switches the object off. stopTimer ends the counting loop and
 * keeps the timeout from being handled twice.
 */
#include "game/gameplay/BallShotTimerHandler.h"

#include <cmath>
#include <cstdio>

#include "game/gameplay/ClockText.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"

using namespace cs;

void BallShotTimerHandler::fields(FieldVisitor& v) {
    v("timerText", timerText);
    v("time", time);
    v("stopTimer", stopTimer);
}

void BallShotTimerHandler::operations(OperationList<BallShotTimerHandler>& ops) {
    ops.op("StartCoundownTimer", &BallShotTimerHandler::StartCoundownTimer);
}

void BallShotTimerHandler::onEnable() {
    auto& gsh = GameplayScript_Handler::gsh;
    // The label is fetched anew on each enabling; without one the clock still counts, only unseen.
    timerText = gsh ? gsh->shotStatus : Ref<TextLabel>();
    if (timerText) {
        // Its frame too: a timeout hides the frame, and the next shot must show its clock.
        if (GameObject* parent = timerText->transform().parent()) parent->setActive(true);
        timerText->gameObject().setActive(true);
        timerText->transform().setLocalScale(Vec3::one());
    }
    // Each enabling starts from a full 10 seconds, whatever the last shot left.
    time = 10;
    startSequence(StartCoundownTimer());
}

Sequence BallShotTimerHandler::StartCoundownTimer() {
    while (!stopTimer) {
        time -= engine().deltaTime();
        co_await wait(0.01);
        if (!timerText) continue;
        // Whole seconds and hundredths: 9.57 s reads 10:57.
        timerText->text =
            twoDigits(std::fmod(time, 60.0f)) + ":" + twoDigits(std::fmod(time * 100.0f, 100.0f));
        if (time < 2) {
            if (auto anim = timerText->gameObject().getComponent<Animator>()) anim->Play("Timer");
            timerText->color = Color::red();
        } else {
            timerText->color = Color::white();
        }
    }
}

void BallShotTimerHandler::onLateUpdate() {
    if (time > 0 || stopTimer) return;
    stopTimer = true;
    auto& gsh = GameplayScript_Handler::gsh;
    if (gsh) {
        if (gsh->shotStatus)
            if (GameObject* parent = gsh->shotStatus->transform().parent())
                parent->setActive(false);
        // RelocatePlayers only begins the return; the handler's later updates move the car and
        // show the buttons again.
        gsh->RotatePlayer();
        gsh->hideButtons();
        gsh->RelocatePlayers();
    }
    // Goes last, because switching the object off leads to onDisable, which clears stopTimer for
    // the next shot.
    gameObject().setActive(false);
}

void BallShotTimerHandler::onDisable() {
    stopTimer = false;
    if (timerText) {
        timerText->gameObject().setActive(false);
        timerText->color = Color::white();
    }
}
