#include "content/Difficulty.h"

namespace cs::content {
namespace {

// Team-mates play the same at every level: the player's side should not get worse or better.
constexpr TeamSkill kFriends{.maxSpeed = 80,
                             .detectorRadius = 100,
                             .reactionTime = 0.25f,
                             .anticipation = 0.3f,
                             .aim = 0.7f,
                             .power = 1.0f,
                             .positioning = 0.85f};

// Levels 0 and 3 are free kicks without computer teams; their opposing skills sit between
// their neighbours' so that the table climbs row by row.
constexpr DifficultyRow kTable[] = {
    {.levelReward = 500,
     .sharedOpponents = true,
     .friends = kFriends,
     .opponents = {.maxSpeed = 80,
                   .detectorRadius = 100,
                   .reactionTime = 0.45f,
                   .anticipation = 0.1f,
                   .aim = 0.5f,
                   .power = 1.0f,
                   .positioning = 0.5f}},
    {.levelReward = 700,
     .sharedOpponents = true,
     .friends = kFriends,
     .opponents = {.maxSpeed = 100,
                   .detectorRadius = 120,
                   .reactionTime = 0.45f,
                   .anticipation = 0.1f,
                   .aim = 0.5f,
                   .power = 1.0f,
                   .positioning = 0.5f}},
    {.levelReward = 900,
     .sharedOpponents = true,
     .friends = kFriends,
     .opponents = {.maxSpeed = 130,
                   .detectorRadius = 150,
                   .reactionTime = 0.3f,
                   .anticipation = 0.25f,
                   .aim = 0.6f,
                   .power = 1.1f,
                   .positioning = 0.7f}},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kFriends,
     .opponents = {.maxSpeed = 130,
                   .detectorRadius = 150,
                   .reactionTime = 0.3f,
                   .anticipation = 0.25f,
                   .aim = 0.6f,
                   .power = 1.1f,
                   .positioning = 0.7f}},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kFriends,
     .opponents = {.maxSpeed = 110,
                   .detectorRadius = 130,
                   .reactionTime = 0.18f,
                   .anticipation = 0.35f,
                   .aim = 0.75f,
                   .power = 1.15f,
                   .positioning = 0.85f}},
    {.levelReward = 0,
     .sharedOpponents = false,
     .friends = kFriends,
     .opponents = {.maxSpeed = 130,
                   .detectorRadius = 150,
                   .reactionTime = 0.1f,
                   .anticipation = 0.45f,
                   .aim = 0.9f,
                   .power = 1.3f,
                   .positioning = 0.95f}},
};

}  // namespace

std::span<const DifficultyRow> difficultyTable() {
    return kTable;
}

}  // namespace cs::content
