#include "content/GameplayTemplates.h"

#include <string>

#include "content/ArenaKit.h"
#include "content/Difficulty.h"
#include "content/GameplayVisuals.h"
#include "game/arena/BallFlight.h"
#include "game/arena/BallHiding.h"
#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/NOSHandler.h"
#include "game/arena/PortingStatus.h"
#include "game/gameplay/BallShotTimerHandler.h"
#include "game/gameplay/TimerScript.h"
#include "game/level/AICoach.h"
#include "game/level/AIDetector.h"
#include "game/level/BallStriker.h"
#include "game/level/GetClosestBall.h"
#include "game/level/GoalKeeper.h"
#include "game/level/LevelModel_Handler.h"
#include "game/level/RelocatePlayer.h"
#include "game/level/StayInPlay.h"
#include "platform/audio/SoundSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/CarAnimatorDriver.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"

namespace cs::content {
namespace {

// Where things stand on the pitch (x across, z along; the opposing goal is at +z).
constexpr float kCarHeight = 1.0f;

struct CarStyle {
    const char* name;
    float speed;    // the player car's CarSpeed
    float turning;  // its turnSpeed, degrees per second at full tilt
    float strike;   // its strike's share of its speed
};
// Garage order. The free Roadster is the car the computer teams are tuned against; the others
// stay within about a tenth of it: each dearer car is a little better overall, and each has a
// side it is best at (the Buggy turns, the Pickup and the Van hit, the Coupe and the Racer run).
constexpr CarStyle kCars[kPlayerCarCount] = {
    {"Roadster", 25, 720, 1.00f}, {"Buggy", 25.5f, 750, 0.96f}, {"Pickup", 25, 690, 1.05f},
    {"Coupe", 26.5f, 730, 1.00f}, {"Van", 25.5f, 700, 1.06f},   {"Racer", 27.5f, 745, 1.03f}};

Ref<GameObject> cached(Engine& e, const std::string& name, auto build) {
    if (auto t = e.findTemplate(name)) return t;
    auto t = e.createTemplate(name);
    build(*t);
    return t;
}

// Visual parts a car's animator driver moves: body, cabin and four wheels.
void addCarParts(Engine& e, GameObject& car) {
    auto body = e.createObject("Body", &car);
    body->transform().setLocalPosition({0, 0, 0});
    e.createObject("Cabin", &car)->transform().setLocalPosition({0, 0.7f, -0.3f});
    const struct {
        const char* name;
        Vec3 at;
        bool front;
    } wheels[] = {{.name = "WheelFrontLeft", .at = {-1.0f, -0.3f, 1.3f}, .front = true},
                  {.name = "WheelFrontRight", .at = {1.0f, -0.3f, 1.3f}, .front = true},
                  {.name = "WheelRearLeft", .at = {-1.0f, -0.3f, -1.3f}, .front = false},
                  {.name = "WheelRearRight", .at = {1.0f, -0.3f, -1.3f}, .front = false}};
    auto driver = car.getComponent<CarAnimatorDriver>();
    for (const auto& w : wheels) {
        auto wheel = e.createObject(w.name, &car);
        wheel->transform().setLocalPosition(w.at);
        if (driver) (w.front ? driver->frontWheels : driver->rearWheels).push_back(wheel);
    }
    if (driver) driver->body = body;
}

// The shape covers the cabin too, so the oversized ball meets a car nearer its middle: a
// strike goes along the ground rather than lofting over the next car.
void addCarBody(GameObject& car, float mass) {
    auto shape = car.addComponent<BoxCollider>();
    shape->size = {2, 2, 4};
    shape->center = {0, 0.5f, 0};
    car.addComponent<PhysicsBody>()->mass = mass;
}

Ref<GameObject> playerCar(Engine& e, int index) {
    return cached(e, std::string("PlayerCar_") + kCars[index].name, [&](GameObject& car) {
        car.setTag("Player");
        addCarBody(car, 1.5f);
        // The motor alone turns the car and keeps it level; contacts must not spin it.
        car.getComponent<PhysicsBody>()->constraints = FreezeRotation;
        auto motor = car.addComponent<DualStickShooterCharaMotor>();
        motor->CarSpeed = kCars[index].speed;
        motor->turnSpeed = kCars[index].turning;
        car.addComponent<CarAnimatorDriver>();
        addCarParts(e, car);
        // The strike marker shows in free kicks only.
        auto nos = car.addComponent<NOSHandler>();
        nos->nosDelay = 3;
        nos->strikePower = kCars[index].strike;
        nos->ballForce = e.createObject("BallForce", &car);
        auto flame = e.createObject("BoostFlame", &car);
        flame->transform().setLocalPosition({0, 0.1f, -2.2f});
        addEffect(*flame);
        flame->setActive(false);
        nos->boostFlame = flame;
        auto roar = e.createObject("BoostSound", &car);
        nos->boostSound = roar->addComponent<SoundSource>();
        nos->boostSound->clip = "boost";
        dressCar(e, car, index);
    });
}

// The speed and detector every shared computer car template is built with; the level model
// writes the opposing ones from the difficulty table when a level starts.
constexpr TeamSkill kSharedStats{.maxSpeed = 80, .detectorRadius = 100};

bool sameStats(const TeamSkill& a, const TeamSkill& b) {
    return a.maxSpeed == b.maxSpeed && a.detectorRadius == b.detectorRadius;
}

Ref<GameObject> computerCar(Engine& e, const std::string& name, bool friendly,
                            const TeamSkill& stats) {
    return cached(e, name, [&](GameObject& car) {
        car.setTag("AI");
        addCarBody(car, 1.5f);
        auto vc = car.addComponent<VehicleController>();
        // Quick to start righting itself when it comes to rest tipped over, and set down
        // upright soon after.
        vc->rightingDelay = 0.2f;
        vc->resetDelay = 0.85f;
        auto ai = car.addComponent<VehicleAIController>();
        ai->friendly = friendly;
        // Team-mates knock the ball at the far goal, opponents at the player's own.
        ai->pushTarget = true;
        ai->pushTowards = {0, 0, friendly ? 60.0f : -60.0f};
        ai->maxSpeed = stats.maxSpeed;
        ai->detectorRadius = stats.detectorRadius;
        car.addComponent<GetClosestBall>()->ai = ai;
        car.addComponent<BallStriker>()->ai = ai;
        if (!friendly) {
            // Just ahead of the nose: a car in its way is one worth barging, and it is back
            // on the ball as soon as that car is out of the way.
            auto detector = e.createObject("CarDetector", &car);
            detector->transform().setLocalPosition({0, 1.0f, 4.5f});
            auto volume = detector->addComponent<BoxCollider>();
            volume->isTrigger = true;
            volume->size = {3, 1.6f, 4};
            detector->addComponent<AIDetector>()->ai = ai;
        }
        car.addComponent<RelocatePlayer>();
        // After the driver, so its inputs win while it backs out of a net.
        auto keep = car.addComponent<StayInPlay>();
        keep->pitchHalfLength = arena::kHalfLength;
        keep->goalHalfWidth = arena::kGoalHalfWidth;
        addCarParts(e, car);
        dressCar(e, car, friendly ? kFriendLivery : kOpponentLivery);
    });
}

Ref<GameObject> ball(Engine& e, int index) {
    return cached(e, "Ball_" + std::to_string(index), [&](GameObject& b) {
        b.setTag("Balls");
        auto shape = b.addComponent<SphereCollider>();
        shape->radius = kBallRadius;
        auto felt = std::make_shared<PhysicsMaterial>();
        felt->name = index == 0 ? "ball-rubber" : "ball-leather";
        felt->bounciness = index == 0 ? 0.55f : 0.45f;
        felt->dynamicFriction = felt->staticFriction = 0.4f;
        shape->material = felt;
        auto body = b.addComponent<PhysicsBody>();
        body->mass = 1;
        body->drag = 0.04f;
        body->angularDrag = 0.3f;
        body->continuousCollision = true;
        body->maxSpeed = 120;
        // A free kick waits for the player's touch before the ball may roll.
        body->constraints = FreezeRotation;
        auto status = b.addComponent<PortingStatus>();
        auto wood = std::make_shared<PhysicsMaterial>();
        wood->name = "wood";
        wood->bounciness = 0.7f;
        wood->dynamicFriction = wood->staticFriction = 0.3f;
        wood->bounceCombine = CombineRule::Maximum;
        status->woodMat = wood;
        // Lifts the ball back over the pitch when it drops into the space under a table.
        b.addComponent<BallHiding>();
        b.addComponent<BallFlight>();
        dressBall(e, b, index);
    });
}

Ref<GameObject> point(Engine& e, GameObject& parent, const char* name, Vec3 at, float heading) {
    auto p = e.createObject(name, &parent);
    p->transform().setLocalPosition(at);
    p->transform().setLocalRotation(Quat::euler(0, heading, 0));
    return p;
}

Ref<GameObject> level(Engine& e, std::span<const DifficultyRow> table, int index, bool freeKick,
                      bool timeMode) {
    return cached(e, "Level" + std::to_string(index), [&](GameObject& root) {
        auto lm = root.addComponent<LevelModel_Handler>();
        lm->difficulty = table;
        const DifficultyRow& row = table[static_cast<size_t>(index)];
        lm->freeKickMode = freeKick;
        lm->versusMode = !freeKick;
        lm->freeKickTimeMode = freeKick && timeMode;
        lm->freeKickShotMode = freeKick && !timeMode;
        lm->primaryObjective = freeKick ? "Score!" : "Win the match.";
        lm->cutSceneDuration = 0;
        // Free kicks start close to the opposing goal; a versus kick-off at the centre.
        lm->playerSpawnPoint =
            point(e, root, "PlayerSpawn", {0, kCarHeight, freeKick ? 8.0f : -46.0f}, 0);
        lm->ballSpawnPoint =
            point(e, root, "BallSpawn", {0, kBallRadius + 0.05f, freeKick ? 24.0f : 0.0f}, 0);

        auto clock = e.createObject("LevelClock", &root);
        lm->timerScript = clock->addComponent<TimerScript>();
        clock->setActive(false);
        auto shot = e.createObject("ShotClock", &root);
        shot->addComponent<BallShotTimerHandler>();
        shot->setActive(false);
        lm->ballShotTimer = shot;

        for (int c = 0; c < kPlayerCarCount; ++c) lm->cars.push_back(playerCar(e, c));
        lm->balls = {ball(e, 0), ball(e, 1)};
        // Cars with the shared stats are shared between levels; others are the level's own.
        std::string own = sameStats(row.friends, kSharedStats) ? "" : std::to_string(index);
        for (int c = 0; c < kPlayerCarCount; ++c)
            lm->AllPlayer_FriendsCars.push_back(
                computerCar(e, "FriendCar" + own + "_" + kCars[c].name, true,
                            own.empty() ? kSharedStats : row.friends));
        for (int n = 0; n < 3; ++n)
            lm->AllNPC.push_back(
                row.sharedOpponents
                    ? computerCar(e, "OpponentCar_" + std::to_string(n), false, kSharedStats)
                    : computerCar(e,
                                  "OpponentCar" + std::to_string(index) + "_" + std::to_string(n),
                                  false, row.opponents));
        if (freeKick && timeMode) {
            // A keeper in front of the goal the player attacks: against the clock the player
            // has to beat someone. A dynamic body driven by its velocity, so its clearances
            // carry its motion and the player's car can shoulder it.
            auto keeper = e.createObject("Keeper", &root);
            keeper->setTag("AI");
            keeper->transform().setLocalPosition({0, kCarHeight, arena::kHalfLength - 4});
            keeper->transform().setLocalRotation(Quat::euler(0, 90, 0));
            auto shape = keeper->addComponent<BoxCollider>();
            shape->size = {2, 2, 4};
            shape->center = {0, 0.5f, 0};
            auto body = keeper->addComponent<PhysicsBody>();
            body->mass = 3;
            body->constraints = FreezeRotation;
            auto keeps = keeper->addComponent<GoalKeeper>();
            keeps->goalCentre = {0, 0, arena::kHalfLength};
            keeps->reach = arena::kGoalHalfWidth - 2;
            // Slower across and slower to read a shot than the component's defaults: a shot
            // lined up at a corner beats it, one at its middle does not.
            keeps->speed = 8;
            keeps->reactionTime = 0.35f;
            addCarParts(e, *keeper);
            dressCar(e, *keeper, kOpponentLivery);
        }
        if (!freeKick) {
            auto coach = root.addComponent<AICoach>();
            coach->friends = row.friends;
            coach->opponents = row.opponents;
        }

        lm->friendlyCar1 = point(e, root, "FriendSpawn1", {-14, kCarHeight, -30}, 0);
        lm->friendlyCar2 = point(e, root, "FriendSpawn2", {14, kCarHeight, -30}, 0);
        lm->EnemyCar1 = point(e, root, "EnemySpawn1", {0, kCarHeight, 24}, 180);
        lm->EnemyCar2 = point(e, root, "EnemySpawn2", {-14, kCarHeight, 30}, 180);
        lm->EnemyCar3 = point(e, root, "EnemySpawn3", {14, kCarHeight, 30}, 180);
    });
}

}  // namespace

std::vector<Ref<GameObject>> playerCarTemplates(Engine& engine) {
    std::vector<Ref<GameObject>> out;
    for (int c = 0; c < kPlayerCarCount; ++c) out.push_back(playerCar(engine, c));
    return out;
}

std::vector<Ref<GameObject>> levelTemplates(Engine& engine) {
    return levelTemplates(engine, difficultyTable());
}

std::vector<Ref<GameObject>> levelTemplates(Engine& engine, std::span<const DifficultyRow> table) {
    return {level(engine, table, 0, true, false),  level(engine, table, 1, false, false),
            level(engine, table, 2, false, false), level(engine, table, 3, true, true),
            level(engine, table, 4, false, false), level(engine, table, 5, false, false)};
}

}  // namespace cs::content
