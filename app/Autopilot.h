#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

class BallPortingDetection;

namespace cs {

// Drives the player's car for demos, soak runs and benchmarks: it feeds the move and aim axes
// so the car goes round behind the ball and pushes it towards the opposing goal, and it
// confirms the objective dialog. The game's own logic never uses it.
class Autopilot final : public EngineSystem {
public:
    explicit Autopilot(Engine& engine);
    ~Autopilot() override;

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    SystemPhase phase() const override { return SystemPhase::InputOverride; }
    void sampleInput(Engine& engine) override;

private:
    Engine& engine_;
    bool enabled_ = false;
    cs::Ref<BallPortingDetection> npcGoal_;  // found once a scene, not every frame
};

}  // namespace cs
