#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/ui/CanvasLayout.h"

namespace cs {

// Menus without a pointer: the keys "Next" and "Previous" (Tab), "MenuUp", "MenuDown",
// "MenuLeft" and "MenuRight" (arrows, a pad's d-pad or a flick of its stick) move a visible
// focus over the controls on top; "Submit" (Enter, a pad's A) presses the focused one; and
// "Escape" or "Back" (a pad's B) presses the control marked `Button::cancel` on top. While a
// level is in play (an on-screen stick shows and no dialog holds the screen) it leaves every
// key to the game.
class MenuNavigator : public EngineSystem {
public:
    explicit MenuNavigator(Engine& engine);
    ~MenuNavigator() override;
    MenuNavigator(const MenuNavigator&) = delete;
    MenuNavigator& operator=(const MenuNavigator&) = delete;

    // The window's size in points, as the pointer sees it.
    void setWindowSize(float width, float height) { width_ = width, height_ = height; }
    SystemPhase phase() const override { return SystemPhase::InputOverride; }
    void sampleInput(Engine& engine) override;

private:
    Engine& engine_;
    float width_ = 1280, height_ = 720;
};

// The controls a player could press on top of the screen, in draw order: those of the last
// modal dialog (or full-window cover) and what is drawn after it, wholly on screen and not
// covered at their centre.
std::vector<int> controlsOnTop(const std::vector<UiElement>& elements, const CanvasMetrics& m);
// A level in play: an on-screen stick shows and no dialog holds the screen.
bool inPlay(const std::vector<UiElement>& elements);

}  // namespace cs
