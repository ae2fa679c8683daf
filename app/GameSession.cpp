#include "app/GameSession.h"

#include "content/Scenes.h"

namespace cs {

struct GameSession::Backends {};

GameSession::GameSession(EngineOptions options, PrefsStore& prefs)
    : engine_(options), backends_(std::make_unique<Backends>()) {
    engine_.setPrefs(&prefs);
    content::registerScenes(engine_);
}

GameSession::~GameSession() {
    engine_.quit();
}

bool GameSession::setBodyVelocity(GameObject&, Vec3) {
    return false;
}

}  // namespace cs
