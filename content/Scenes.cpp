/*
 * Gives the engine a builder callback for each build index.
 */
#include "content/Scenes.h"

#include "content/GameplayScene.h"
#include "content/MainMenuScene.h"
#include "platform/core/Engine.h"

namespace cs::content {

void registerScenes(Engine& engine) {
    engine.registerScene({0, "MainMenu", [](Engine& e) { buildMainMenuScene(e); }});
    const char* names[] = {"ClubRoom", "PoolHall", "Arcade"};
    // Index 0 is the menu, so env 1, "PoolHall", becomes scene 2. Capturing env by value outlives
    // the loop.
    for (int env = 0; env < 3; ++env)
        engine.registerScene(
            {env + 1, names[env], [env](Engine& e) { buildGameplayScene(e, env); }});
}

}  // namespace cs::content
