#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/GameSession.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputReplayer.h"

namespace cs {

// Runs `draw` with the main camera at another pose, then puts it back exactly: the game's own
// camera steers the car, so a view of ours must never move it for the simulation.
void drawFrom(Engine& engine, Vec3 position, Quat rotation, const std::function<void()>& draw);

// Rebuilds a match's session by replaying its recording, unseen and unheard, on `scratch`
// filled with the saved keys it started from; then the player's own `prefs` take over (they
// already hold what the match wrote, so nothing is paid twice) and the session's recorder
// carries on with the recording. For the match behind the highlights.
std::unique_ptr<GameSession> resumeMatch(const EngineOptions& options, InputRecording match,
                                         PrefsStore& prefs, MemoryPrefsStore& scratch,
                                         const std::filesystem::path& dataDir = {});

// A goal of the scene in play: the recorded frames when it counted and the score it made.
struct GoalMoment {
    uint32_t frame = 0;
    int playerScore = 0, npcScore = 0;
};

// Notes the goals of the scene being recorded, from the controller's scores after each frame.
class GoalWatch {
public:
    void afterFrame(const InputRecording* scene);
    const std::vector<GoalMoment>& goals() const { return goals_; }

private:
    uint64_t sceneStart_ = UINT64_MAX;  // engine frame the watched scene was built at
    int scored_ = 0;
    std::vector<GoalMoment> goals_;
};

// The goals of a match played again from its recording, in a fresh session of their own: each
// from four seconds before it, the last second slowed down, held a moment on the ball in the
// net, seen from a broadcast camera at the side of the table. Needs the match's own session
// gone first (one engine at a time).
class HighlightReel {
public:
    static constexpr double kLeadSeconds = 4;
    static constexpr double kSlowSeconds = 1;
    static constexpr int kSlowFactor = 3;         // how much slower the last second plays
    static constexpr double kHoldSeconds = 0.75;  // on the ball in the net
    static constexpr double kMaxBudget = 0.1;

    HighlightReel(const InputRecording& match, std::vector<GoalMoment> goals);
    ~HighlightReel();
    HighlightReel(const HighlightReel&) = delete;
    HighlightReel& operator=(const HighlightReel&) = delete;

    // Moves the reel on by `realDt` seconds of showing; false once every goal has been shown.
    bool advance(double realDt);
    // Leaves the goal being shown for the next one.
    void skipGoal();

    Engine& engine() { return session_.engine(); }
    size_t goalIndex() const { return goal_; }
    bool holding() const { return held_ > 0; }  // on the frame the ball went in
    Vec3 cameraPosition() const { return cameraPosition_; }
    Quat cameraRotation() const;

private:
    void beginGoal();
    uint32_t frameBefore(uint32_t end, double seconds) const;
    void aimCamera(bool cut);

    MemoryPrefsStore prefs_;  // the match's own saved keys
    GameSession session_;
    InputReplayer player_;
    std::vector<GoalMoment> goals_;
    size_t goal_ = 0;
    std::vector<double> clock_;  // recorded real time at the end of each frame
    bool inGoal_ = false;
    uint32_t end_ = 0, slowFrom_ = 0;  // frames of the goal being shown
    double budget_ = 0, held_ = 0;
    Vec3 cameraPosition_, lookAt_;
};

}  // namespace cs
