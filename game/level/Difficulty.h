#pragma once

#include <cstdint>

// How one side's computer cars play at a level. Every skill here reaches the cars: speed and
// detector through their templates, the rest through the level's coach.
struct TeamSkill {
    float maxSpeed = 0;        // the driver's top speed (km/h), a whole number
    float detectorRadius = 0;  // how far it notices other cars (tenths of a unit)
    float reactionTime = 0;    // seconds between fresh looks at the ball
    float anticipation = 0;    // seconds of the ball's velocity it aims ahead
    float aim = 0;             // share of a strike turned towards the goal
    float power = 0;           // share of its speed a strike gives the ball
    float positioning = 0;     // chance a car keeps its post instead of joining the chase
};

// One row of the difficulty table, by level index.
struct DifficultyRow {
    int32_t levelReward = 0;  // the reward value the double-reward offer doubles
    // The level plays with the shared opposing templates, which the level model writes from
    // this row; a level without it brings opposing cars of its own built from the row, which
    // no other level's row can change.
    bool sharedOpponents = false;
    TeamSkill friends;
    TeamSkill opponents;
};
