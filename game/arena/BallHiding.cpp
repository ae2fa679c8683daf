/*
 * Lifts the gameplay controller's current ball when this object touches a volume tagged
 * underTable.
 */
#include "game/arena/BallHiding.h"

#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

using namespace cs;

void BallHiding::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != "underTable") return;
    log::info(Subsystem::Play, "UnderTable!!!");
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->currentBall) return;
    Vec3 p = gsh->currentBall->transform().position();
    // Only the height changes: (4, -3, 7) becomes (4, 23, 7).
    gsh->currentBall->transform().setPosition({p.x, kReturnHeight, p.z});
}
