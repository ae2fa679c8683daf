#include "game/level/GetClosestBall.h"

#include "game/arena/PortingStatus.h"
#include "platform/core/Engine.h"

using namespace cs;

void GetClosestBall::fields(FieldVisitor& v) {
    v("currentScore", currentScore);
    v("ai", ai);
}

void GetClosestBall::operations(OperationList<GetClosestBall>& ops) {
    ops.op("AssignTarget", &GetClosestBall::AssignTarget);
}

void GetClosestBall::onStart() {
    AssignTarget();
}

void GetClosestBall::AssignTarget() {
    if (ai) ai->chaseTarget = GetNearestTarget();
}

Ref<GameObject> GetClosestBall::GetNearestTarget() {
    // The ball found once stays the target while it is in play; a search over every object
    // each frame cost more than the car's driving.
    if (!ball_ || !ball_->activeInHierarchy() || ball_->tag() != "Balls")
        ball_ = engine().findWithTag("Balls");
    return ball_;
}

void GetClosestBall::onUpdate() {
    // A car that the detector chose stays the target; a ball is kept on a ball.
    if (!ai || !ai->chaseTarget) return;
    if (ai->chaseTarget == ball_ && ball_->activeInHierarchy() && ball_->tag() == "Balls") return;
    if (!ai->chaseTarget->getComponent<PortingStatus>()) return;
    AssignTarget();
}
