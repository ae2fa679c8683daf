/*
 * Copies input and network state into plain members on every update, and fields() lists those by
 * name beside the scene's references. The actions are registered by name in operations(). Escape
 * calls the same togglePause() that is registered there, so both routes share one pause state.
 */
#include "content/PlaceholderScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cs::content {

void PlaceholderScene::fields(FieldVisitor& v) {
    v("titleLabel", titleLabel);
    v("nameInput", nameInput);
    v("pausePanel", pausePanel);
    v("sceneNames", sceneNames);
    v("escapePresses", escapePresses);
    v("boostSeconds", boostSeconds);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("horizontal2", horizontal2);
    v("vertical2", vertical2);
    v("networkReachable", networkReachable);
    v("countdownValue", countdownValue);
}

void PlaceholderScene::operations(OperationList<PlaceholderScene>& ops) {
    ops.op("openScene", &PlaceholderScene::openScene)
        .op("greet", &PlaceholderScene::greet)
        .op("togglePause", &PlaceholderScene::togglePause)
        .op("countdown", &PlaceholderScene::countdown);
}

void PlaceholderScene::onStart() {
    log::info("placeholder scene " + std::to_string(engine().activeSceneIndex()) + " " +
              engine().activeSceneName() + " started");
}

void PlaceholderScene::onUpdate() {
    Input& in = engine().input();
    if (in.keyDown("Escape")) {
        escapePresses++;
        togglePause();
    }
    // Unscaled time keeps this count true while togglePause() has slowed the game to 0.01.
    if (in.key("N")) boostSeconds += engine().unscaledDeltaTime();
    horizontal = in.axis("Horizontal");
    vertical = in.axis("Vertical");
    horizontal2 = in.axis("Horizontal2");
    vertical2 = in.axis("Vertical2");
    networkReachable = engine().networkReachable();
}

void PlaceholderScene::openScene(int index) {
    engine().loadScene(index);
}

void PlaceholderScene::greet() {
    // A missing input counts as an empty name, which gives the plain "Hello!".
    std::string name = nameInput ? nameInput->text() : std::string();
    if (titleLabel) titleLabel->text = name.empty() ? "Hello!" : "Hello, " + name + "!";
}

// The panel's active flag is the pause state, so without a panel the time scale stays untouched.
// Closing sets the scale to 1, whatever it was before.
void PlaceholderScene::togglePause() {
    if (!pausePanel) return;
    bool open = !pausePanel->activeSelf();
    pausePanel->setActive(open);
    engine().setTimeScale(open ? 0.01f : 1.0f);
}

Sequence PlaceholderScene::countdown(int from) {
    // The counter is a member, so fields() exposes its progress between waits. From 2 it logs 2,
    // 1, then done; zero or less logs only done.
    for (countdownValue = from; countdownValue > 0; --countdownValue) {
        log::info("countdown " + std::to_string(countdownValue));
        co_await wait(1);
    }
    log::info("countdown done");
}

}  // namespace cs::content
