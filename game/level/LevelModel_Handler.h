#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/level/Difficulty.h"
#include "platform/core/BoundCall.h"
#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/vehicle/VehicleController.h"

class TimerScript;

// The level object's model: rule set, spawn points, the templates of the player's cars, balls
// and computer cars, and the computer teams with their difficulty.
class LevelModel_Handler : public cs::Component {
    CS_COMPONENT(LevelModel_Handler)
public:
    std::string primaryObjective;
    std::vector<std::string> secondaryObjectives;
    bool containsCutScene = false;
    bool skipCutScene = false;
    float cutSceneDuration = 0;
    std::vector<cs::BoundCall> onCutSceneEndEvent;
    float timeAloted = 0;
    cs::Ref<TimerScript> timerScript;
    std::vector<cs::Ref<cs::GameObject>> cars;  // player car templates, garage order
    int32_t carNumber = 0;
    std::vector<cs::Ref<cs::GameObject>> balls;  // ball templates
    cs::Ref<cs::GameObject> playerSpawnPoint;
    cs::Ref<cs::GameObject> ballSpawnPoint;
    bool freeKickMode = false;
    bool versusMode = false;
    bool freeKickShotMode = false;
    bool freeKickTimeMode = false;
    int32_t shotToAllowed = 0;
    int32_t maxScoreToAchieve = 0;
    cs::Ref<cs::GameObject> ballShotTimer;
    std::vector<cs::Ref<cs::GameObject>> AllPlayer_FriendsCars;
    std::vector<cs::Ref<cs::GameObject>> AllNPC;
    int32_t scoreAchieve = 0;
    cs::Ref<cs::GameObject> friendlyCar1, friendlyCar2;
    cs::Ref<cs::GameObject> EnemyCar1, EnemyCar2, EnemyCar3;
    cs::Ref<cs::GameObject> playerFriendlyCar1, playerFriendlyCar2;
    cs::Ref<cs::GameObject> NPCFriendlyCar1, NPCFriendlyCar2, NPCFriendlyCar3;
    std::vector<cs::Ref<cs::VehicleController>> AllVantorAICars;
    int32_t levelReward = 0;
    // The difficulty table, by level index (content); CheckAIStats applies its rows.
    std::span<const DifficultyRow> difficulty;
    static inline cs::StaticRef<LevelModel_Handler> _instance;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<LevelModel_Handler>& ops);

    void AlotTime();
    void RespawnBall();
    void skipCutSceneHandler();
    void VantorAIStatus(bool temp);
    void RespawnAI();
    void DestroyAllAICars() {}
    int32_t CheckAIStats(int statIndex);
    void SetStats(int speed, float radius);

    cs::Sequence ball_effects();
    cs::Sequence DelayedRotationDisabler();
    cs::Sequence cutSceneCalled();
    cs::Sequence SpawnFriendlyPlayers();
    cs::Sequence SpawnNPCPlayers();

    // The car template index a saved (possibly damaged) index stands for.
    int32_t safeCarIndex(int32_t index, const std::vector<cs::Ref<cs::GameObject>>& list) const;

protected:
    void onCreate() override;
    void onStart() override;

private:
    int32_t temp = 0;   // never written: the index the first opposing draw avoids
    int32_t temp2 = 0;  // the opposing template drawn
    int32_t temp3 = 0;  // the draw behind scoreAchieve

    void endCutScene();
    cs::Ref<cs::GameObject> spawnCar(const cs::Ref<cs::GameObject>& tmpl,
                                     const cs::Ref<cs::GameObject>& at);
};
