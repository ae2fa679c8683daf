/*
 * Sets up a level when it starts: it spawns the player's car and a ball, and in versus mode also
 * draws a goal target and fills two computer teams. What it spawns is handed to the shared
 * GameplayScript_Handler, which may be absent and is therefore tested before use. The computer
 * cars' controllers gather in AllVantorAICars, the list through which the cars are later put back,
 * held and released. Difficulty is written into the opposing templates, so CheckAIStats has to run
 * before the opponents are spawned to affect them.
 */
#include "game/level/LevelModel_Handler.h"

#include <cmath>

#include "game/frontend/SavedKeys.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/gameplay/TimerScript.h"
#include "game/level/RelocatePlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/VehicleAIController.h"

using namespace cs;

// The visitor gets each field by name and can write it as well as read it. The difficulty table is
// not visited, so code has to set it before CheckAIStats can find a row.
void LevelModel_Handler::fields(FieldVisitor& v) {
    v("primaryObjective", primaryObjective);
    v("secondaryObjectives", secondaryObjectives);
    v("containsCutScene", containsCutScene);
    v("skipCutScene", skipCutScene);
    v("cutSceneDuration", cutSceneDuration);
    BoundCallTargets listeners(onCutSceneEndEvent);
    v.visit("onCutSceneEndEvent", listeners);
    v("timeAloted", timeAloted);
    v("timerScript", timerScript);
    v("cars", cars);
    v("carNumber", carNumber);
    v("balls", balls);
    v("playerSpawnPoint", playerSpawnPoint);
    v("ballSpawnPoint", ballSpawnPoint);
    v("freeKickMode", freeKickMode);
    v("versusMode", versusMode);
    v("freeKickShotMode", freeKickShotMode);
    v("freeKickTimeMode", freeKickTimeMode);
    v("shotToAllowed", shotToAllowed);
    v("maxScoreToAchieve", maxScoreToAchieve);
    v("ballShotTimer", ballShotTimer);
    v("AllPlayer_FriendsCars", AllPlayer_FriendsCars);
    v("AllNPC", AllNPC);
    v("scoreAchieve", scoreAchieve);
    v("friendlyCar1", friendlyCar1);
    v("friendlyCar2", friendlyCar2);
    v("EnemyCar1", EnemyCar1);
    v("EnemyCar2", EnemyCar2);
    v("EnemyCar3", EnemyCar3);
    v("playerFriendlyCar1", playerFriendlyCar1);
    v("playerFriendlyCar2", playerFriendlyCar2);
    v("NPCFriendlyCar1", NPCFriendlyCar1);
    v("NPCFriendlyCar2", NPCFriendlyCar2);
    v("NPCFriendlyCar3", NPCFriendlyCar3);
    v("AllVantorAICars", AllVantorAICars);
    v("levelReward", levelReward);
    v("temp", temp);
    v("temp2", temp2);
    v("temp3", temp3);
}

void LevelModel_Handler::operations(OperationList<LevelModel_Handler>& ops) {
    ops.op("AlotTime", &LevelModel_Handler::AlotTime)
        .op("RespawnBall", &LevelModel_Handler::RespawnBall)
        .op("skipCutSceneHandler", &LevelModel_Handler::skipCutSceneHandler)
        .op("VantorAIStatus", &LevelModel_Handler::VantorAIStatus)
        .op("RespawnAI", &LevelModel_Handler::RespawnAI)
        .op("DestroyAllAICars", &LevelModel_Handler::DestroyAllAICars)
        .op("CheckAIStats", &LevelModel_Handler::CheckAIStats)
        .op("cutSceneCalled", &LevelModel_Handler::cutSceneCalled);
}

void LevelModel_Handler::onCreate() {
    // The first level object takes the shared reference; a later one leaves it alone while that
    // reference still holds.
    if (!_instance) _instance = self<LevelModel_Handler>();
}

// Accepts 0 to size - 1 and turns anything else into 0, so a bad saved number still gives a car:
// with 5 templates, 4 stays 4, while 5 and -1 both become 0. An empty list also gives 0, which is
// no valid index there, so callers test for an empty list first.
int32_t LevelModel_Handler::safeCarIndex(int32_t index,
                                         const std::vector<Ref<GameObject>>& list) const {
    if (index >= 0 && index < static_cast<int32_t>(list.size())) return index;
    log::error(Subsystem::Game,
               "no car " + std::to_string(index) + " in this level; driving car 0 instead");
    return 0;
}

void LevelModel_Handler::onStart() {
    auto& gsh = GameplayScript_Handler::gsh;
    // Read before anything is spawned, because the player's car and, two seconds later, the
    // friendly cars are chosen by it.
    carNumber = engine().prefs().getInt(keys::currentSelectedPlayer);
    if (freeKickMode && freeKickTimeMode) {
        if (gsh && gsh->timerText)
            if (GameObject* parent = gsh->timerText->transform().parent()) parent->setActive(true);
    } else if (versusMode) {
        // The upper bound is exclusive, so the draw is 0, 1 or 2 and the target 3, 5 or 7 goals.
        // The objective text from the level data is replaced to match.
        temp3 = engine().random().range(0, 3);
        scoreAchieve = temp3 == 0 ? 3 : temp3 == 1 ? 5 : 7;
        primaryObjective = "Score " + std::to_string(scoreAchieve) + " goals to win.";
        startSequence(SpawnFriendlyPlayers());
        startSequence(SpawnNPCPlayers());
    }
    if (gsh && gsh->npcGoals) gsh->npcGoals->setActive(versusMode);
    engine().unloadUnusedAssets();
    if (!cars.empty()) {
        auto car = spawnCar(cars[safeCarIndex(carNumber, cars)], playerSpawnPoint);
        if (gsh) {
            gsh->playerRef = car;
            if (gsh->mainCam) gsh->mainCam->target = car;
            // The opening kick-off is contested: the car waits for GO like the computer cars.
            if (versusMode) gsh->holdPlayerCar(true);
        }
    }
    RespawnBall();
    startSequence(DelayedRotationDisabler());
}

Ref<GameObject> LevelModel_Handler::spawnCar(const Ref<GameObject>& tmpl,
                                             const Ref<GameObject>& at) {
    return engine().instantiate(*tmpl, at->transform().position(), at->transform().rotation());
}

// Also makes the first ball, called from onStart. The new ball becomes the current ball and the
// camera's second subject together, so both always mean the same object. An earlier ball is not
// removed here.
void LevelModel_Handler::RespawnBall() {
    if (balls.empty()) return;
    int index = engine().random().range(0, static_cast<int32_t>(balls.size()));
    auto ball = spawnCar(balls[index], ballSpawnPoint);
    if (auto& gsh = GameplayScript_Handler::gsh) {
        gsh->currentBall = ball;
        if (gsh->mainCam) gsh->mainCam->alsoShow = ball;
    }
    if (versusMode) {
        // Lifts any constraints the template's body came with, so that in versus mode the ball can
        // move and turn about every axis.
        if (auto body = ball->getComponent<PhysicsBody>()) body->setConstraints(ConstraintNone);
        startSequence(ball_effects());
    }
}

Sequence LevelModel_Handler::ball_effects() {
    if (auto fx = engine().find("Ball_effects"); fx && fx->transform().childCount() > 0)
        fx->transform().child(0).setActive(true);
    co_await wait(5);
    // Looked up again, because the object found before the wait may have gone during those five
    // seconds.
    if (auto fx = engine().find("Ball_effects"); fx && fx->transform().childCount() > 0)
        fx->transform().child(0).setActive(false);
}

Sequence LevelModel_Handler::DelayedRotationDisabler() {
    // A reference to the shared handle, not a copy, so the test after the wait notices a handler
    // that has gone or been replaced in the meantime.
    auto& gsh = GameplayScript_Handler::gsh;
    if (gsh && gsh->mainCam) gsh->mainCam->rotationDamping = 10;
    co_await wait(2);
    if (gsh && gsh->mainCam) gsh->mainCam->rotationDamping = 0;
}

void LevelModel_Handler::AlotTime() {
    if (!timerScript) return;
    // Time and text are set before the timer's object is switched on, so whatever runs on
    // activation finds both in place.
    timerScript->time = timeAloted;
    if (auto& gsh = GameplayScript_Handler::gsh) timerScript->timerText = gsh->timerText;
    timerScript->gameObject().setActive(true);
}

// The common end of a cut scene, run out or skipped. The listeners come last, so they find the
// buttons and the objective already shown.
void LevelModel_Handler::endCutScene() {
    if (auto& gsh = GameplayScript_Handler::gsh) {
        gsh->showButtons();
        gsh->ObjectiveDialoug();
    }
    invokeAll(onCutSceneEndEvent, "onCutSceneEndEvent");
}

Sequence LevelModel_Handler::cutSceneCalled() {
    co_await wait(cutSceneDuration);
    // A skip has already ended the cut scene; going on would call the listeners a second time.
    if (skipCutScene) co_return;
    endCutScene();
}

void LevelModel_Handler::skipCutSceneHandler() {
    skipCutScene = true;
    endCutScene();
}

Sequence LevelModel_Handler::SpawnFriendlyPlayers() {
    co_await wait(2);
    if (AllPlayer_FriendsCars.empty()) co_return;
    // Both team mates are copies of one template, the one at the player's own car number.
    const auto& tmpl = AllPlayer_FriendsCars[safeCarIndex(carNumber, AllPlayer_FriendsCars)];
    playerFriendlyCar1 = spawnCar(tmpl, friendlyCar1);
    playerFriendlyCar2 = spawnCar(tmpl, friendlyCar2);
    // The entry is null if the car has no VehicleController, which is why the loops over this list
    // test each one.
    AllVantorAICars.push_back(playerFriendlyCar1->getComponent<VehicleController>());
    AllVantorAICars.push_back(playerFriendlyCar2->getComponent<VehicleController>());
    if (auto r = playerFriendlyCar1->getComponent<RelocatePlayer>())
        r->spawnPosition = friendlyCar1;
    if (auto r = playerFriendlyCar2->getComponent<RelocatePlayer>())
        r->spawnPosition = friendlyCar2;
}

Sequence LevelModel_Handler::SpawnNPCPlayers() {
    co_await wait(2);
    if (AllNPC.empty()) co_return;
    int32_t n = static_cast<int32_t>(AllNPC.size());
    temp2 = engine().random().range(0, n);
    // A single second try, not a loop. With temp at 0 and four equally likely templates, template
    // 0 comes up 1 time in 16 instead of 1 in 4; with only one template the second draw gives 0
    // again and it is used.
    if (temp2 == temp) temp2 = engine().random().range(0, n);
    const auto& tmpl = AllNPC[temp2];
    NPCFriendlyCar1 = spawnCar(tmpl, EnemyCar1);
    NPCFriendlyCar2 = spawnCar(tmpl, EnemyCar2);
    NPCFriendlyCar3 = spawnCar(tmpl, EnemyCar3);
    for (auto* car : {&NPCFriendlyCar1, &NPCFriendlyCar2, &NPCFriendlyCar3})
        AllVantorAICars.push_back((*car)->getComponent<VehicleController>());
    if (auto r = NPCFriendlyCar1->getComponent<RelocatePlayer>()) r->spawnPosition = EnemyCar1;
    if (auto r = NPCFriendlyCar2->getComponent<RelocatePlayer>()) r->spawnPosition = EnemyCar2;
    if (auto r = NPCFriendlyCar3->getComponent<RelocatePlayer>()) r->spawnPosition = EnemyCar3;
}

// The body is made dynamic for either value of the argument, which ends the hold that RespawnAI
// puts on it. The argument decides only whether the controller and the driver run.
void LevelModel_Handler::VantorAIStatus(bool on) {
    for (auto& vc : AllVantorAICars) {
        if (!vc) continue;
        vc->setEnabled(on);
        if (auto ai = vc->gameObject().getComponent<VehicleAIController>()) ai->setEnabled(on);
        if (auto body = vc->gameObject().getComponent<PhysicsBody>()) body->setKinematic(false);
    }
}

// Puts the cars back on their stored spawn points and makes their bodies kinematic, so they stay
// there until VantorAIStatus releases them. A car without a stored point is held where it stands.
void LevelModel_Handler::RespawnAI() {
    for (auto& vc : AllVantorAICars) {
        if (!vc) continue;
        GameObject& car = vc->gameObject();
        if (auto r = car.getComponent<RelocatePlayer>(); r && r->spawnPosition) {
            car.transform().setPosition(r->spawnPosition->transform().position());
            car.transform().setRotation(r->spawnPosition->transform().rotation());
        }
        if (auto body = car.getComponent<PhysicsBody>()) body->setKinematic(true);
    }
}

// Returns the index it was given, whether or not a row was applied, so the result does not tell
// the caller if the difficulty changed.
int32_t LevelModel_Handler::CheckAIStats(int statIndex) {
    // A level with opposing cars of its own leaves the shared templates and the reward alone.
    if (statIndex >= 0 && statIndex < static_cast<int>(difficulty.size()) &&
        difficulty[statIndex].sharedOpponents) {
        const DifficultyRow& row = difficulty[statIndex];
        levelReward = row.levelReward;
        // SetStats takes a whole speed, so the row's value is rounded, halves away from zero: 12.4
        // becomes 12 and 12.5 becomes 13.
        SetStats(static_cast<int>(std::lround(row.opponents.maxSpeed)),
                 row.opponents.detectorRadius);
    }
    return statIndex;
}

// Writes to the opposing templates and not to cars already on the pitch. In versus mode those are
// spawned two seconds after onStart, so later changes miss them.
void LevelModel_Handler::SetStats(int speed, float radius) {
    for (auto& tmpl : AllNPC) {
        if (!tmpl) continue;
        if (auto ai = tmpl->getComponent<VehicleAIController>()) {
            ai->maxSpeed = static_cast<float>(speed);
            ai->detectorRadius = radius;
        }
    }
}
