#include "app/GameSession.h"

#include "app/Autopilot.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "platform/device/Network.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace cs {

struct GameSession::Backends {
    explicit Backends(Engine& e) : physics(e), nav(e), autopilot(e) {}
    PhysicsWorld physics;
    NavMeshSystem nav;
    Autopilot autopilot;
};

GameSession::GameSession(EngineOptions options, PrefsStore& prefs)
    : engine_(options), backends_(std::make_unique<Backends>(engine_)) {
    engine_.setPrefs(&prefs);
    // Headless runs see no network unless a script says so; a windowed game asks the device.
    if (!options.headless) engine_.setNetworkProbe([] { return networkReachable(); });
    content::registerGameClips();
    content::registerScenes(engine_);
}

GameSession::~GameSession() {
    // Objects leave the physics world and the navigation crowd before those go.
    engine_.shutdown();
    backends_.reset();
}

Autopilot& GameSession::autopilot() {
    return backends_->autopilot;
}

bool GameSession::setBodyVelocity(GameObject& object, Vec3 velocity) {
    auto body = object.getComponent<PhysicsBody>();
    if (!body) return false;
    body->setVelocity(velocity);
    return true;
}

}  // namespace cs
