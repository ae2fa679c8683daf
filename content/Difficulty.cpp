#include "content/Difficulty.h"

namespace cs::content {
namespace {

// Skills are made once and given a speed and a detector per row.
constexpr TeamSkill driving(TeamSkill s, float maxSpeed, float detectorRadius) {
    s.maxSpeed = maxSpeed;
    s.detectorRadius = detectorRadius;
    return s;
}

// Team-mates carry a new player and leave more to the player as the levels climb: quick,
// attacking and sharp at the start, slower and keener on their posts at the end.
constexpr TeamSkill kEagerFriends{.maxSpeed = 105,
                                  .detectorRadius = 125,
                                  .reactionTime = 0.2f,
                                  .anticipation = 0.35f,
                                  .aim = 0.8f,
                                  .power = 1.1f,
                                  .positioning = 0.4f};
constexpr TeamSkill kSteadyFriends{.maxSpeed = 100,
                                   .detectorRadius = 120,
                                   .reactionTime = 0.25f,
                                   .anticipation = 0.3f,
                                   .aim = 0.7f,
                                   .power = 1.0f,
                                   .positioning = 0.6f};
constexpr TeamSkill kTiredFriends{.maxSpeed = 90,
                                  .detectorRadius = 110,
                                  .reactionTime = 0.3f,
                                  .anticipation = 0.25f,
                                  .aim = 0.6f,
                                  .power = 0.95f,
                                  .positioning = 0.7f};
constexpr TeamSkill kSpentFriends{.maxSpeed = 80,
                                  .detectorRadius = 100,
                                  .reactionTime = 0.4f,
                                  .anticipation = 0.15f,
                                  .aim = 0.45f,
                                  .power = 0.85f,
                                  .positioning = 0.65f};

// Opponents from slow ball-chasers with soft, wild shots who seldom keep a post to quick,
// sharp sides that hold their shape.
constexpr TeamSkill kNovices{
    .reactionTime = 0.7f, .anticipation = 0, .aim = 0.25f, .power = 0.75f, .positioning = 0.2f};
constexpr TeamSkill kRegulars{.reactionTime = 0.45f,
                              .anticipation = 0.15f,
                              .aim = 0.55f,
                              .power = 1.05f,
                              .positioning = 0.4f};
constexpr TeamSkill kPros{
    .reactionTime = 0.25f, .anticipation = 0.3f, .aim = 0.7f, .power = 1.1f, .positioning = 0.8f};
constexpr TeamSkill kStars{
    .reactionTime = 0.1f, .anticipation = 0.45f, .aim = 0.9f, .power = 1.3f, .positioning = 0.95f};

// Levels 0 and 3 are free kicks without computer teams; their opposing skills sit between
// their neighbours' so that the table climbs row by row. Speeds and detectors of levels 0-2
// are the level model's reward rows; 4 and 5 bring opposing cars of their own.
constexpr DifficultyRow kTable[] = {
    {.levelReward = 500,
     .sharedOpponents = true,
     .friends = kEagerFriends,
     .opponents = driving(kNovices, 80, 100)},
    {.levelReward = 700,
     .sharedOpponents = true,
     .friends = kEagerFriends,
     .opponents = driving(kNovices, 100, 120)},
    {.levelReward = 900,
     .sharedOpponents = true,
     .friends = kSteadyFriends,
     .opponents = driving(kRegulars, 130, 150)},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kSteadyFriends,
     .opponents = driving(kRegulars, 130, 150)},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kTiredFriends,
     .opponents = driving(kPros, 140, 160)},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kSpentFriends,
     .opponents = driving(kStars, 150, 170)},
};

}  // namespace

std::span<const DifficultyRow> difficultyTable() {
    return kTable;
}

}  // namespace cs::content
