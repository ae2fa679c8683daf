/*
 * Steers the player's car by writing input axes when the engine samples input. While enabled,
 * `sampleInput` reads the car, ball and goal positions, picks a target on the ground plane and
 * turns the direction to it into axis values relative to the camera. Without a player or a ball it
 * leaves the axes alone.
 */
#include "app/Autopilot.h"

#include <cmath>

#include "game/arena/BallPortingDetection.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace cs {

Autopilot::Autopilot(Engine& engine) : engine_(engine) {
    engine_.addSystem(this);
}
Autopilot::~Autopilot() {
    engine_.removeSystem(this);
}

void Autopilot::setEnabled(bool on) {
    // Once disabled, `sampleInput` returns at its first line, so the last steering has to be
    // cleared here.
    if (enabled_ && !on)
        for (const char* axis : {"Horizontal", "Vertical", "Horizontal2", "Vertical2"})
            engine_.input().setAxis(axis, 0);
    enabled_ = on;
}

void Autopilot::sampleInput(Engine& engine) {
    if (!enabled_) return;
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh) return;
    // A free kick waits behind its objective dialog until OK.
    if (gsh->objDialoug && gsh->objDialoug->activeInHierarchy())
        if (GameObject* ok = gsh->objDialoug->findChild("OkButton"))
            if (auto b = ok->getComponent<Button>()) b->press();

    if (!gsh->playerRef || !gsh->currentBall) return;
    Vec3 car = gsh->playerRef->transform().position();
    Vec3 ball = gsh->currentBall->transform().position();
    Vec3 goal{0, 0, 60};
    if (!npcGoal_ || !npcGoal_->isNPCGoal || !npcGoal_->gameObject().activeInHierarchy()) {
        npcGoal_.reset();
        for (const auto& g : engine.findObjectsOfType<BallPortingDetection>())
            if (g->isNPCGoal) npcGoal_ = g;
    }
    if (npcGoal_) goal = npcGoal_->transform().position();

    // Aim at a point behind the ball on the line from the goal; once lined up, drive through.
    Vec3 toGoal = Vec3{goal.x - ball.x, 0, goal.z - ball.z}.normalized();
    Vec3 behind = ball - toGoal * 5.0f;
    Vec3 carToBall{ball.x - car.x, 0, ball.z - car.z};
    // A cosine above 0.8 means the car's way to the ball is within about 37 degrees of the ball's
    // way to the goal.
    bool lined = dot(carToBall.normalized(), toGoal) > 0.8f;
    Vec3 target = lined ? ball + toGoal * 2.0f : behind;
    if (!lined && dot(Vec3{car.x - ball.x, 0, car.z - ball.z}, toGoal) > 0) {
        // On the wrong side of the ball: go round it rather than through it.
        Vec3 side{toGoal.z, 0, -toGoal.x};
        // The detour goes round the side the car is already on. With the ball at the origin, the
        // goal towards +z and the car at (-3, 0, 4), `side` flips to (-1, 0, 0) and the target is
        // (-8, 0, -2).
        if (dot(Vec3{car.x - ball.x, 0, car.z - ball.z}, side) < 0) side = -side;
        target = ball + side * 8.0f - toGoal * 2.0f;
    }
    Vec3 d{target.x - car.x, 0, target.z - car.z};
    d = d.normalized();

    Vec3 right = Vec3::right(), forward = Vec3::forward();
    if (auto cam = Camera::main(engine)) {
        right = cam->transform().right();
        forward = cam->transform().forward();
    }
    // Dropping y and normalising again keeps a tilted camera from shortening the forward axis and
    // weakening the drive.
    right = Vec3{right.x, 0, right.z}.normalized();
    forward = Vec3{forward.x, 0, forward.z}.normalized();
    engine.input().setAxis("Horizontal", dot(d, right));
    engine.input().setAxis("Vertical", dot(d, forward));
    engine.input().setAxis("Horizontal2", 0);
    engine.input().setAxis("Vertical2", 0);
}

}  // namespace cs
