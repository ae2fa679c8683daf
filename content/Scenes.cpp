/*
 * Hands the engine a builder callback for the menu and for each arena row, pairing each row's
 * picture name with its paint function on the way.
 */
#include "content/Scenes.h"

#include "content/Arenas.h"
#include "content/GameplayScene.h"
#include "content/MainMenuScene.h"
#include "platform/core/Engine.h"

namespace cs::content {

void registerScenes(Engine& engine) {
    engine.registerScene({0, "MainMenu", [](Engine& e) { buildMainMenuScene(e); }});
    const auto table = arenas();
    for (size_t i = 0; i < table.size(); ++i) {
        // The builder lambda below captures this reference, not a copy, so the rows behind
        // arenas() must outlive this call.
        const Arena& arena = table[i];
        registerPicture(arena.picture, arena.paint);
        engine.registerScene({static_cast<int>(i) + 1, arena.scene,
                              [&arena](Engine& e) { buildGameplayScene(e, arena); }});
    }
}

}  // namespace cs::content
