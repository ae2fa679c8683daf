/*
 * Turns the ball's contacts into game state: who struck it last, when the score display is
 * refreshed and when a goal is celebrated. A collision with the player is acted on while `once` is
 * clear and then sets it, while computer cars only update hasPlayerStruckBall. A trigger tagged as
 * a goal starts a timed sequence that switches scene objects on and off by name.
 */
#include "game/arena/PortingStatus.h"

#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/CustomAIHandler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

namespace {

// Gives an empty reference when there is no handler, so callers must test the result before using
// it.
Ref<LevelModel_Handler> levelModel() {
    auto& gsh = GameplayScript_Handler::gsh;
    return gsh ? gsh->currentLevelModel : Ref<LevelModel_Handler>();
}

// A missing object or a child index past the end is skipped, so a scene lacking one of these
// effects still plays the others.
void setChildActive(Engine& e, const char* name, size_t child, bool active) {
    if (auto g = e.find(name); g && g->transform().childCount() > child)
        g->transform().child(child).setActive(active);
}

}  // namespace

void PortingStatus::fields(FieldVisitor& v) {
    v("hasBeenPorted", hasBeenPorted);
    v("totalPoints", totalPoints);
    v("movementForce", movementForce);
    v("lastCollidedWith", lastCollidedWith);
    v("hasPlayerStruckBall", hasPlayerStruckBall);
    v("nowRespawn", nowRespawn);
    v("once", once);
}

void PortingStatus::operations(OperationList<PortingStatus>& ops) {
    ops.op("show_particales", &PortingStatus::show_particales);
}

void PortingStatus::onStart() {
    auto lm = levelModel();
    if (lm && lm->versusMode && woodMat)
        if (auto shape = gameObject().getComponent<Collider>()) shape->setMaterial(woodMat);
}

void PortingStatus::onCollisionEnter(const Collision& hit) {
    GameObject* other = hit.gameObject.get();
    if (!other) return;
    bool isPlayer =
        other->getComponent<DualStickShooterCharaMotor>() || other->compareTag("Player");
    // `once` is set before anything else, so the timer and the score update run for one touch only
    // while it stays set. A later touch by the player goes on to the CustomAIHandler test below.
    if (isPlayer && !once) {
        once = true;
        lastCollidedWith = hit.gameObject;
        hasPlayerStruckBall = true;
        auto lm = levelModel();
        if (lm && lm->freeKickMode) {
            if (lm->ballShotTimer) lm->ballShotTimer->setActive(true);
            // Lifts the body's constraints so that the free kick can move the ball.
            if (auto body = gameObject().getComponent<PhysicsBody>())
                body->setConstraints(ConstraintNone);
        }
        if (auto& gsh = GameplayScript_Handler::gsh) gsh->UpdateScore();
        return;
    }
    // A friendly computer car counts as the player's side; an opposing one clears the flag.
    // Objects without this component, such as walls, leave it as it was.
    if (auto ai = other->getComponent<CustomAIHandler>()) hasPlayerStruckBall = ai->isFriendly;
}

void PortingStatus::onTriggerEnter(Collider& volume) {
    if (!volume.gameObject().compareTag("Ports")) return;
    // Before the start nothing counts, so nothing is celebrated either.
    if (auto& gsh = GameplayScript_Handler::gsh; gsh && gsh->countingDown()) return;
    log::info(Subsystem::Play, "Goal hu gia!!!");
    if (auto body = gameObject().getComponent<PhysicsBody>()) body->setConstraints(ConstraintNone);
    startSequence(show_particales());
}

// Runs for five seconds. At 0 s the table effects come on and the joystick is hidden, at 1 s the
// ball effect replaces them, at 2 s the joystick returns, and at 5 s the ball effect ends. Objects
// are looked up again after each wait instead of being held across it.
Sequence PortingStatus::show_particales() {
    Engine& e = engine();
    setChildActive(e, "Gameplay Buttons", 3, true);
    setChildActive(e, "Joystick-Move-Region", 0, false);
    for (size_t i = 0; i < 3; ++i) setChildActive(e, "table_particales", i, true);
    co_await wait(1);
    for (size_t i = 0; i < 3; ++i) setChildActive(e, "table_particales", i, false);
    setChildActive(e, "Gameplay Buttons", 3, false);
    setChildActive(e, "Ball_effects", 0, true);
    co_await wait(1);
    setChildActive(e, "Joystick-Move-Region", 0, true);
    co_await wait(3);
    setChildActive(e, "Ball_effects", 0, false);
}
