#pragma once

#include <vector>

#include "game/level/Difficulty.h"
#include "platform/core/Component.h"
#include "platform/vehicle/VehicleAIController.h"

class LevelModel_Handler;

// Team play for the computer cars of a versus level: in each team one car goes for the ball,
// one covers its own goal and the others wait for the ball goal-side of it; the player counts
// as a member of the friendly team. Also hands each car its side's skill when it appears.
class AICoach : public cs::Component {
    CS_COMPONENT(AICoach)
public:
    // Each side's skill, from the level's row of the difficulty table (content).
    TeamSkill friends;
    TeamSkill opponents;
    float replanInterval = 0.3f;  // seconds between role changes (a little random)
    float jitter = 4;             // random cost, in units of distance, when picking the chaser
    float keeperDistance = 21;    // from the goal volume, towards the ball
    float supportDistance = 16;   // goal-side of the ball
    float attackDistance = 14;    // ahead of the ball while its side has it
    float fallenBelow = -4;       // a car lower than this has fallen off the table
    // Where the cars can line up a shot: the pitch, less a car's width from the walls.
    cs::Vec3 areaMin{-28.5f, 0, -49}, areaMax{28.5f, 0, 49};

    void fields(cs::FieldVisitor& v) override;
    // Hands out the roles now instead of at the next planning time.
    void replan();

    // The goal volumes' centres, found on start: the one the player attacks and the player's own.
    cs::Vec3 farGoal{0, 0, 60}, nearGoal{0, 0, -60};

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void configure(cs::VehicleAIController& ai);
    void planTeam(bool friendly, const cs::Ref<cs::GameObject>& ball);
    void bringBackFallen();
    struct Mood;
    const Mood& moodOf(const cs::VehicleAIController& ai) const;

    cs::Ref<LevelModel_Handler> level_;
    std::vector<cs::Ref<cs::VehicleAIController>> drivers_;
    size_t carsSeen_ = 0;                // entries of the level's car list taken on
    cs::Ref<cs::GameObject> chaser_[2];  // by team: 0 opponents, 1 friends
    cs::Ref<cs::GameObject> keeper_[2];
    // By driver: whether it has left its post to join the chase, and for how much longer.
    struct Mood {
        bool chasing = false;
        float left = 0;
    };
    std::vector<Mood> moods_;
    float timer_ = 0;
};
