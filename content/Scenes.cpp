#include "content/Scenes.h"

#include "content/GameplayScene.h"
#include "content/PlaceholderScene.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cs::content {
namespace {

const char* const kSceneNames[] = {"MainMenu", "Gameplay0", "Gameplay1", "Gameplay2"};

Ref<Button> addButton(Engine& e, GameObject& parent, const std::string& name,
                      const std::string& label, Vec3 position) {
    auto go = e.createObject(name, &parent);
    go->transform().setLocalPosition(position);
    go->addComponent<Image>()->picture = "button";
    auto text = e.createObject("Label", go.get());
    text->addComponent<TextLabel>()->text = label;
    return go->addComponent<Button>();
}

// The coin bank and the sound manager live in the menu scene and survive every load.
void buildServices(Engine& e) {
    auto bank = e.createObject("StoreScript");
    auto store = bank->addComponent<StoreScriptHandler>();
    // Coins for winning each level, and car prices in garage order (car 0 is free).
    store->rewardPerLevels = {100, 150, 200, 250, 300, 400};
    store->costOfProduct = {0, 250, 500, 750, 1000, 1500};

    auto managerObject = e.createObject("SoundManager");
    auto channel = [&](const char* name, float volume) {
        auto g = e.createObject(name, managerObject.get());
        auto s = g->addComponent<SoundSource>();
        s->volume = volume;
        return s;
    };
    auto music = channel("Music", 1);
    auto sfx = channel("Effects", 1);
    auto outcome = channel("Outcome", 0.9f);
    auto sm = managerObject->addComponent<SoundManager>();
    sm->mainMenuSound = "menu-music";
    sm->gamePlaySound = "gameplay-music";
    sm->buttonClick = "click";
    sm->levelFailed = "level-failed";
    sm->levelComplete = "level-complete";
    sm->RewardClaimed = "reward-claimed";
    sm->musicSource = music;
    sm->sfxSource = sfx;
    sm->levelFail_CompleteSource = outcome;
}

// A stand-in scene: a title, a name field, buttons to the other scenes and a pause panel.
void buildPlaceholder(Engine& e, int index) {
    if (index == 0) buildServices(e);
    auto canvas = e.createObject("Canvas");
    auto title = e.createObject("Title", canvas.get());
    title->transform().setLocalPosition({0, 400, 0});
    auto titleLabel = title->addComponent<TextLabel>();
    titleLabel->text = kSceneNames[index];
    titleLabel->fontSize = 72;

    auto input = e.createObject("NameInput", canvas.get());
    input->transform().setLocalPosition({0, 200, 0});
    auto nameInput = input->addComponent<TextInput>();
    nameInput->placeholder = "Team name";

    auto pause = e.createObject("PausePanel", canvas.get());
    pause->addComponent<TextLabel>()->text = "Paused";
    pause->setActive(false);

    auto controller = e.createObject("Controller");
    auto c = controller->addComponent<PlaceholderScene>();
    c->titleLabel = titleLabel;
    c->nameInput = nameInput;
    c->pausePanel = pause;
    c->sceneNames.assign(std::begin(kSceneNames), std::end(kSceneNames));

    addButton(e, *canvas, "GreetButton", "Greet", {0, 100, 0})->addAction(c, "greet");
    if (index == 0) {
        for (int env = 1; env <= 3; ++env)
            addButton(e, *canvas, "Environment" + std::to_string(env - 1),
                      "Play " + std::to_string(env - 1), {-400.0f + 400.0f * (env - 1), -100, 0})
                ->addAction(c, "openScene", OpArg{int32_t{env}});
    } else {
        addButton(e, *canvas, "HomeButton", "Home", {0, -100, 0})
            ->addAction(c, "openScene", OpArg{int32_t{0}});
    }
}

}  // namespace

void registerScenes(Engine& engine) {
    engine.registerScene({0, kSceneNames[0], [](Engine& e) { buildPlaceholder(e, 0); }});
    for (int env = 0; env < 3; ++env)
        engine.registerScene(
            {env + 1, kSceneNames[env + 1], [env](Engine& e) { buildGameplayScene(e, env); }});
}

}  // namespace cs::content
