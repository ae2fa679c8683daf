#pragma once

#include <memory>

#include "platform/core/Engine.h"

namespace cs {

class Autopilot;

// One run of the game: the engine with its backends and the game's scenes registered.
class GameSession {
public:
    GameSession(EngineOptions options, PrefsStore& prefs);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Engine& engine() { return engine_; }
    Autopilot& autopilot();

    // Sets the velocity of the body on `object`; false when it has none.
    static bool setBodyVelocity(GameObject& object, Vec3 velocity);

private:
    Engine engine_;
    struct Backends;
    std::unique_ptr<Backends> backends_;
};

}  // namespace cs
