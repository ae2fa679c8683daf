#include "game/level/AICoach.h"

#include <algorithm>
#include <cmath>

#include "game/arena/BallPortingDetection.h"
#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/BallStriker.h"
#include "game/level/LevelModel_Handler.h"
#include "game/level/RelocatePlayer.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"

using namespace cs;

namespace {

// Stations stay on the pitch, out of the corners and the nets.
constexpr float kStationHalfWidth = 26, kStationHalfLength = 44, kGoalPostX = 7;

Vec3 flatDir(Vec3 from, Vec3 to) {
    return Vec3{to.x - from.x, 0, to.z - from.z}.normalized();
}

Vec3 onPitch(Vec3 p) {
    return {std::clamp(p.x, -kStationHalfWidth, kStationHalfWidth), 0,
            std::clamp(p.z, -kStationHalfLength, kStationHalfLength)};
}

}  // namespace

void AICoach::fields(FieldVisitor& v) {
    v("friendsReactionTime", friends.reactionTime);
    v("friendsAnticipation", friends.anticipation);
    v("friendsAim", friends.aim);
    v("friendsPower", friends.power);
    v("friendsPositioning", friends.positioning);
    v("opponentsReactionTime", opponents.reactionTime);
    v("opponentsAnticipation", opponents.anticipation);
    v("opponentsAim", opponents.aim);
    v("opponentsPower", opponents.power);
    v("opponentsPositioning", opponents.positioning);
    v("replanInterval", replanInterval);
    v("jitter", jitter);
    v("keeperDistance", keeperDistance);
    v("supportDistance", supportDistance);
    v("attackDistance", attackDistance);
    v("fallenBelow", fallenBelow);
    v("areaMin", areaMin);
    v("areaMax", areaMax);
}

void AICoach::onStart() {
    level_ = gameObject().getComponent<LevelModel_Handler>();
    for (const auto& goal : engine().findObjectsOfType<BallPortingDetection>()) {
        if (goal->isNPCGoal) farGoal = goal->transform().position();
        if (goal->isPlayerGoal) nearGoal = goal->transform().position();
    }
}

void AICoach::configure(VehicleAIController& ai) {
    const TeamSkill& s = ai.friendly ? friends : opponents;
    ai.reactionTime = s.reactionTime;
    ai.anticipation = s.anticipation;
    ai.pushTarget = true;
    ai.pushTowards = ai.friendly ? farGoal : nearGoal;
    ai.areaMin = areaMin;
    ai.areaMax = areaMax;
    if (auto striker = ai.gameObject().getComponent<BallStriker>()) {
        striker->aim = s.aim;
        striker->power = s.power;
    }
}

void AICoach::onUpdate() {
    if (!level_) return;
    // The level's list only grows, when the cars spawn: take them on as they come.
    if (carsSeen_ != level_->AllVantorAICars.size()) {
        drivers_.clear();
        moods_.clear();
        carsSeen_ = level_->AllVantorAICars.size();
        for (const auto& vc : level_->AllVantorAICars) {
            if (!vc) continue;
            if (auto ai = vc->gameObject().getComponent<VehicleAIController>()) {
                configure(*ai);
                drivers_.push_back(ai);
                moods_.push_back({});
            }
        }
    }
    auto& gsh = GameplayScript_Handler::gsh;
    if (drivers_.empty() || !gsh || !gsh->currentBall) return;
    const Ref<GameObject>& ball = gsh->currentBall;
    bringBackFallen();
    // A car that a detector set on another car rams it straight.
    for (auto& ai : drivers_)
        if (ai) ai->pushTarget = ai->chaseTarget == ball;
    float dt = engine().deltaTime();
    for (size_t i = 0; i < moods_.size(); ++i) {
        Mood& m = moods_[i];
        m.left -= dt;
        if (m.left > 0 || !drivers_[i]) continue;
        // A less disciplined side leaves its posts to join the chase now and then.
        const TeamSkill& s = drivers_[i]->friendly ? friends : opponents;
        m.chasing = engine().random().value() > s.positioning;
        m.left = engine().random().range(2.0f, 4.0f);
    }
    timer_ -= dt;
    if (timer_ > 0) return;
    timer_ = replanInterval * engine().random().range(0.7f, 1.3f);
    planTeam(false, ball);
    planTeam(true, ball);
}

void AICoach::bringBackFallen() {
    // A computer car that fell off the table (a pocket, a gap) is back on its spawn point at
    // once rather than waiting below for the next goal.
    for (auto& ai : drivers_) {
        if (!ai) continue;
        GameObject& car = ai->gameObject();
        if (car.transform().position().y > fallenBelow) continue;
        auto r = car.getComponent<RelocatePlayer>();
        if (!r || !r->spawnPosition) continue;
        car.transform().setPositionAndRotation(r->spawnPosition->transform().position(),
                                               r->spawnPosition->transform().rotation());
        if (auto body = car.getComponent<PhysicsBody>()) {
            body->setVelocity({});
            body->setAngularVelocity({});
        }
    }
}

void AICoach::replan() {
    auto& gsh = GameplayScript_Handler::gsh;
    if (!gsh || !gsh->currentBall) return;
    planTeam(false, gsh->currentBall);
    planTeam(true, gsh->currentBall);
}

const AICoach::Mood& AICoach::moodOf(const VehicleAIController& ai) const {
    static const Mood none;
    for (size_t i = 0; i < drivers_.size(); ++i)
        if (drivers_[i].get() == &ai) return moods_[i];
    return none;
}

void AICoach::planTeam(bool friendly, const Ref<GameObject>& ball) {
    auto& gsh = GameplayScript_Handler::gsh;
    Vec3 b = ball->transform().position();
    Vec3 attack = friendly ? farGoal : nearGoal;
    Vec3 own = friendly ? nearGoal : farGoal;
    Vec3 towardsAttack = flatDir(b, attack);
    Random& rng = engine().random();

    std::vector<Ref<VehicleAIController>> team;
    for (auto& ai : drivers_)
        if (ai && ai->friendly == friendly && ai->isActiveAndEnabled()) team.push_back(ai);
    if (team.empty()) return;

    // Who goes for the ball: near it, and not on the wrong side of it; the one already going
    // keeps going unless another is clearly better placed.
    Ref<GameObject>& chaser = chaser_[friendly ? 1 : 0];
    auto cost = [&](const GameObject& car) {
        Vec3 p = car.transform().position();
        float c = flatDistance(p, b);
        if (dot(Vec3{p.x - b.x, 0, p.z - b.z}, towardsAttack) > 0) c += 12;
        if (chaser.get() == &car) c -= 6;
        return c + rng.range(0.0f, jitter);
    };
    Ref<GameObject> best;
    float bestCost = 0;
    auto consider = [&](const Ref<GameObject>& car) {
        float c = cost(*car);
        if (!best || c < bestCost) best = car, bestCost = c;
    };
    for (auto& ai : team) consider(ai->gameObject().self());
    // The player is left the ball only when clearly nearer it than any team-mate: a player
    // who hangs back does not keep the whole side waiting.
    if (friendly && gsh && gsh->playerRef && best &&
        flatDistance(gsh->playerRef->transform().position(), b) + 8 <
            flatDistance(best->transform().position(), b))
        best = gsh->playerRef;
    chaser = best;

    // The others: the one nearest its own goal covers it, the rest wait goal-side of the ball.
    std::vector<Ref<VehicleAIController>> rest;
    for (auto& ai : team) {
        bool onBall = ai->chaseTarget == ball;
        if (&ai->gameObject() == chaser.get() || !onBall) {
            ai->holdStation = false;
            continue;
        }
        rest.push_back(ai);
    }
    std::sort(rest.begin(), rest.end(), [&](const auto& x, const auto& y) {
        return flatDistance(x->transform().position(), own) <
               flatDistance(y->transform().position(), own);
    });
    // The keeper stays the keeper unless another car is clearly nearer the goal, so two cars
    // do not swap posts back and forth across the pitch.
    Ref<GameObject>& keeper = keeper_[friendly ? 1 : 0];
    for (size_t i = 1; i < rest.size(); ++i)
        if (&rest[i]->gameObject() == keeper.get() &&
            flatDistance(rest[i]->transform().position(), own) <
                flatDistance(rest[0]->transform().position(), own) + 10) {
            std::swap(rest[0], rest[i]);
            break;
        }
    if (!rest.empty()) keeper = rest[0]->gameObject().self();
    Vec3 fromOwn = flatDir(own, b);
    // Its chaser is at the ball and behind it: the side is on the attack.
    bool attacking = false;
    if (chaser) {
        Vec3 c = chaser->transform().position();
        attacking =
            flatDistance(c, b) < 10 && dot(Vec3{c.x - b.x, 0, c.z - b.z}, towardsAttack) < 0;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        auto& ai = rest[i];
        if (moodOf(*ai).chasing) {
            ai->holdStation = false;
            continue;
        }
        Vec3 station;
        if (i == 0) {
            station = own + fromOwn * keeperDistance;
            station.x = std::clamp(station.x, -kGoalPostX, kGoalPostX);
        } else if (attacking) {
            // Its side has the ball: wait ahead of it for the rebound, across from the ball.
            station = b + towardsAttack * attackDistance;
            station.x += b.x > 0 ? -10.0f : 10.0f;
        } else {
            station = b - towardsAttack * supportDistance;
            station.x += b.x > 0 ? -8.0f : 8.0f;
        }
        ai->station = onPitch(station);
        ai->holdStation = true;
    }
}
