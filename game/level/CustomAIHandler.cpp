/*
 * Takes the ball in play as its target when enabled, then passes that target's current position to
 * the navigation agent in every late update, so the route follows a moving ball.
 */
#include "game/level/CustomAIHandler.h"

#include "game/gameplay/GameplayScript_Handler.h"

using namespace cs;

void CustomAIHandler::fields(FieldVisitor& v) {
    v("isFriendly", isFriendly);
    v("isNPCFriendly", isNPCFriendly);
    v("currentTarget", currentTarget);
}

void CustomAIHandler::onEnable() {
    agent = gameObject().getComponent<NavAgent>();
    auto& gsh = GameplayScript_Handler::gsh;
    currentTarget = gsh ? gsh->currentBall : Ref<GameObject>();
}

void CustomAIHandler::onLateUpdate() {
    if (agent && currentTarget) agent->setDestination(currentTarget->transform().position());
}
