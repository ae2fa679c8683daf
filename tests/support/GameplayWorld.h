#pragma once

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "content/Sounds.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/OfflineSdks.h"

namespace cs::test {

// The offline SDKs with short delays: everything has loaded two seconds after boot.
inline OfflineSdkSettings quickSdks() {
    OfflineSdkSettings s;
    s.adLatency = 0.5;
    s.videoInitDelay = 0.5;
    s.videoLatency = 0.5;
    s.socialInitDelay = 0.25;
    return s;
}

// The real game scenes, headless, with physics and navigation, an in-memory store (or the one
// given), the recording audio backend and the offline SDKs (events kept in memory). Saved keys
// can be set before booting; the network is off unless a test turns it on.
class GameplayWorld {
public:
    explicit GameplayWorld(uint64_t seed = 1, int fps = 60, OfflineSdkSettings sdk = {},
                           PrefsStore* store = nullptr)
        : prefs_(store ? *store : memory_),
          engine_(EngineOptions{fps, seed, true}),
          physics_(engine_),
          nav_(engine_),
          sdks_(engine_, std::move(sdk)) {
        engine_.setPrefs(&prefs_);
        content::registerGameClips();
        content::registerScenes(engine_);
        AudioBackend::current().stopRecording();
        AudioBackend::current().startRecording();
    }
    ~GameplayWorld() {
        engine_.shutdown();
        AudioBackend::current().stopRecording();
    }

    Engine& engine() { return engine_; }
    PrefsStore& prefs() { return prefs_; }
    PhysicsWorld& physics() { return physics_; }
    OfflineSdks& sdks() { return sdks_; }
    void setNetwork(bool reachable) { engine_.setNetworkOverride(reachable); }

    // Boots the gameplay scene of an environment (0 unless told) with the given saved level
    // and car.
    void bootLevel(int level, int car = 0, int environment = 0) {
        prefs_.setInt("SelectedLevel", level);
        prefs_.setInt("currentSelectedPlayer", car);
        engine_.boot(environment + 1);
    }
    // Boots the menu first, so the coin bank and the sound manager exist, then loads the level;
    // the level's start hook runs on the next frame.
    void bootLevelFromMenu(int level, int car = 0) {
        prefs_.setInt("SelectedLevel", level);
        prefs_.setInt("currentSelectedPlayer", car);
        engine_.boot(0);
        engine_.loadScene(1);
        engine_.step();
    }
    void frames(int n) { engine_.runFrames(n); }
    void seconds(double s) { engine_.runSeconds(s); }
    // Runs frames until `done` holds or `maxSeconds` of frames have run; whether it held.
    template <class F>
    bool runUntil(F done, double maxSeconds) {
        int limit = static_cast<int>(maxSeconds * engine_.options().fps);
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine_.step();
        }
        return done();
    }

    GameplayScript_Handler& controller() { return *GameplayScript_Handler::gsh; }
    LevelModel_Handler& level() { return *controller().currentLevelModel; }
    Ref<GameObject> object(const std::string& path) { return engine_.findPath(path); }

    // Boots a level, skips the loading panel and runs to the end of the count-down.
    void playLevel(int level, int car = 0, int environment = 0) {
        bootLevel(level, car, environment);
        controller().loadingScreenDisplayTime = 0;
        seconds(3.1);
    }

private:
    MemoryPrefsStore memory_;
    PrefsStore& prefs_;
    Engine engine_;
    PhysicsWorld physics_;
    NavMeshSystem nav_;
    OfflineSdks sdks_;
};

}  // namespace cs::test
