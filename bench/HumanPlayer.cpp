#include "bench/HumanPlayer.h"

#include <cmath>

#include "game/arena/BallPortingDetection.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/render/Camera.h"

namespace cs {

namespace {

constexpr float kDegrees = 3.14159265f / 180;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

Vec3 turned(Vec3 d, float degrees) {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    // A positive angle takes +z towards +x.
    return {d.x * c + d.z * s, 0, d.z * c - d.x * s};
}

}  // namespace

HumanPlayer::HumanPlayer(Engine& engine, const HumanStyle& style, uint64_t seed)
    : engine_(engine), style_(style), random_(seed * 7919 + 17) {}

const HumanPlayer::Seen& HumanPlayer::seenAgo(double seconds) const {
    double at = time_ - seconds;
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (it->time <= at) return *it;
    return seen_.front();
}

Vec3 HumanPlayer::attackedGoal() {
    if (!goal_ || !goal_->gameObject().activeInHierarchy()) {
        goal_.reset();
        for (const auto& g : engine_.findObjectsOfType<BallPortingDetection>())
            if (g->isNPCGoal) goal_ = g;
    }
    return goal_ ? goal_->transform().position() : Vec3{0, 0, 60};
}

void HumanPlayer::drive() {
    time_ += 1.0 / engine_.options().fps;
    Input& input = engine_.input();
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->playerRef || !gsh->currentBall) return;
    seen_.push_back(
        {time_, gsh->currentBall->transform().position(), gsh->playerRef->transform().position()});
    while (seen_.size() > 2 && seen_[1].time < time_ - 1.0) seen_.pop_front();

    // What the hands answer now is what the eyes saw a reaction time ago.
    const Seen& now = seenAgo(style_.reactionDelay);
    const Seen& before = seenAgo(style_.reactionDelay + 0.1);
    Vec3 car = now.car, ball = now.ball;
    Vec3 target = ball;
    float toBall = flatDistance(car, ball);
    if (style_.leads && now.time > before.time) {
        // Where the ball will be by the time the car gets there.
        Vec3 velocity =
            flat(now.ball - before.ball) * static_cast<float>(1 / (now.time - before.time));
        float ahead = std::min(1.2f, toBall / 25 + style_.reactionDelay);
        target = ball + velocity * ahead;
    }
    Vec3 goal = attackedGoal();
    Vec3 toGoal = flat(goal - target).normalized();
    bool lined = dot(flat(target - car).normalized(), toGoal) > 0.8f;
    Vec3 aimAt = target;
    if (style_.linesUp) {
        // Round behind the ball on the line from the goal, then through it.
        aimAt = lined ? target + toGoal * 2.0f : target - toGoal * 5.0f;
        Vec3 fromBall = flat(car - target);
        if (!lined && dot(fromBall, toGoal) > 0) {
            Vec3 side{toGoal.z, 0, -toGoal.x};
            if (dot(fromBall, side) < 0) side = -side;
            aimAt = target + side * 8.0f - toGoal * 2.0f;
        }
    }
    if (time_ >= slipUntil_) {
        slip_ = random_.range(-style_.steerNoise, style_.steerNoise);
        slipUntil_ = time_ + random_.range(0.3f, 0.7f);
    }
    Vec3 d = turned(flat(aimAt - car).normalized(), slip_);

    // The stick moves the car relative to the camera, as the player sees the pitch.
    Vec3 right = Vec3::right(), forward = Vec3::forward();
    if (auto cam = Camera::main(engine_)) {
        right = flat(cam->transform().right()).normalized();
        forward = flat(cam->transform().forward()).normalized();
    }
    input.setAxis("Horizontal", dot(d, right));
    input.setAxis("Vertical", dot(d, forward));

    // The one boost: a better player keeps it for a run at goal, a casual one spends it on
    // the first charge at the ball.
    bool chance =
        style_.aimsBoost ? lined && toBall < 18 && flatDistance(ball, goal) < 60 : toBall < 20;
    if (boostHeld_) input.releaseKey("N"), boostHeld_ = false;
    if (!boosted_ && chance) {
        input.pressKey("N");
        boosted_ = boostHeld_ = true;
    }
}

}  // namespace cs
