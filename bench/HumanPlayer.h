#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

class BallPortingDetection;

namespace cs {

// How a kind of player drives.
struct HumanStyle {
    const char* name;
    float reactionDelay;  // seconds between what happens and the hands answering it
    float steerNoise;     // degrees either side the car is pointed off the intended line
    bool linesUp;         // goes round behind the ball to push it at the goal
    bool leads;           // aims where the ball is going rather than where it is
    bool aimsBoost;       // saves the boost for a run at goal instead of the first approach
};

inline constexpr HumanStyle kCasualPlayer{.name = "casual",
                                          .reactionDelay = 0.25f,
                                          .steerNoise = 15,
                                          .linesUp = false,
                                          .leads = false,
                                          .aimsBoost = false};
inline constexpr HumanStyle kBetterPlayer{.name = "better",
                                          .reactionDelay = 0.15f,
                                          .steerNoise = 5,
                                          .linesUp = true,
                                          .leads = true,
                                          .aimsBoost = true};

// A player with a gamepad in the game-feel benchmark: it sees the ball, its own car, the
// goals and the camera as they were a reaction time ago, and answers through the move stick
// and the boost key only. Its slips come from its own seeded random source.
class HumanPlayer {
public:
    HumanPlayer(Engine& engine, const HumanStyle& style, uint64_t seed);

    // Looks and moves the stick for the next frame; call before each step.
    void drive();

private:
    struct Seen {
        double time;
        Vec3 ball, car;
    };
    const Seen& seenAgo(double seconds) const;
    Vec3 attackedGoal();

    Engine& engine_;
    HumanStyle style_;
    Random random_;
    std::deque<Seen> seen_;
    double time_ = 0;
    float slip_ = 0;        // degrees off the intended line, for a while
    double slipUntil_ = 0;  // when a fresh slip is drawn
    bool boosted_ = false;
    bool boostHeld_ = false;  // released the frame after
    Ref<BallPortingDetection> goal_;
};

}  // namespace cs
