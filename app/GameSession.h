#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"

namespace cs {

class Autopilot;
class InputRecorder;
class MenuNavigator;
class OfflineSdks;
class PhysicsWorld;

// One run of the game: the engine with its backends and the game's scenes registered.
class GameSession {
public:
    // The analytics events go to `dataDir`/events.sqlite3; an empty path keeps them in memory.
    GameSession(EngineOptions options, PrefsStore& prefs,
                const std::filesystem::path& dataDir = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Engine& engine() { return engine_; }
    Autopilot& autopilot();
    // Records every scene the session plays, so any match can be saved and played again.
    InputRecorder& recorder();
    OfflineSdks& sdks();
    MenuNavigator& navigator();
    PhysicsWorld& physics();

    // Sets the velocity of the body on `object`; false when it has none.
    static bool setBodyVelocity(GameObject& object, Vec3 velocity);

private:
    Engine engine_;
    struct Backends;
    std::unique_ptr<Backends> backends_;
};

}  // namespace cs
