#include "app/GameSession.h"

#include <chrono>

#include "app/Autopilot.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Network.h"
#include "platform/device/Settings.h"
#include "platform/input/InputRecorder.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/OfflineSdks.h"
#include "platform/ui/MenuNavigator.h"

namespace cs {

struct GameSession::Backends {
    Backends(Engine& e, OfflineSdkSettings sdkSettings)
        : physics(e),
          nav(e),
          autopilot(e),
          recorder(e),
          sdks(e, std::move(sdkSettings)),
          navigator(e) {}
    PhysicsWorld physics;
    NavMeshSystem nav;
    Autopilot autopilot;
    InputRecorder recorder;
    OfflineSdks sdks;
    // After the SDKs: Escape answers an ad on screen before the menus behind it.
    MenuNavigator navigator;
};

namespace {

OfflineSdkSettings sdkSettings(const EngineOptions& options, const std::filesystem::path& dataDir) {
    OfflineSdkSettings s = OfflineSdkSettings::fromSettings(Settings::current());
    s.seed = options.seed;
    if (!dataDir.empty()) s.eventsFile = dataDir / "events.sqlite3";
    return s;
}

}  // namespace

GameSession::GameSession(EngineOptions options, PrefsStore& prefs,
                         const std::filesystem::path& dataDir)
    : engine_(options),
      backends_(std::make_unique<Backends>(engine_, sdkSettings(options, dataDir))) {
    engine_.setPrefs(&prefs);
    // Baked navigation tiles are kept beside the saved keys, so a later start loads an arena
    // without baking it again.
    if (!dataDir.empty()) backends_->nav.setTileFolder(dataDir / "navmesh");
    // Headless runs see no network unless a script says so; a windowed game asks the device
    // unless the settings say "on" or "off".
    if (!options.headless) {
        std::string network = Settings::current().getString("device.network", "device");
        if (network == "on" || network == "off")
            engine_.setNetworkOverride(network == "on");
        else
            // The recorder and the ads ask every frame; the device's answer is read again at
            // most once a second.
            engine_.setNetworkProbe(
                [asked = std::chrono::steady_clock::time_point{}, up = false]() mutable {
                    const auto now = std::chrono::steady_clock::now();
                    if (now - asked >= std::chrono::seconds(1)) {
                        up = networkReachable();
                        asked = now;
                    }
                    return up;
                });
    }
    content::registerGameClips();
    // A game with speakers makes its sounds on a worker while the window and shaders come up.
    if (!options.headless) ClipLibrary::instance().makeInBackground();
    content::registerScenes(engine_);
}

GameSession::~GameSession() {
    // Objects leave the physics world and the navigation crowd before those go.
    engine_.shutdown();
    backends_.reset();
}

MenuNavigator& GameSession::navigator() {
    return backends_->navigator;
}

Autopilot& GameSession::autopilot() {
    return backends_->autopilot;
}

InputRecorder& GameSession::recorder() {
    return backends_->recorder;
}

OfflineSdks& GameSession::sdks() {
    return backends_->sdks;
}

PhysicsWorld& GameSession::physics() {
    return backends_->physics;
}

bool GameSession::setBodyVelocity(GameObject& object, Vec3 velocity) {
    auto body = object.getComponent<PhysicsBody>();
    if (!body) return false;
    body->setVelocity(velocity);
    return true;
}

}  // namespace cs
