#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/input/StickMath.h"

union SDL_Event;

namespace cs {

class Button;

// Keyboard, mouse, touch and gamepads from SDL events, as the game's named axes and keys and
// as presses on the canvas. Touch and mouse drive the on-screen sticks ("MoveStick" left,
// "AimStick" right) unless they land on a button first.
class SdlInput : public EngineSystem {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in the same pixels as pointer events.
    void setWindowSize(float width, float height) { width_ = width, height_ = height; }
    void handleEvent(Engine& engine, const SDL_Event& event);
    SystemPhase phase() const override { return SystemPhase::InputDevice; }
    void sampleInput(Engine& engine) override;

    static constexpr float kStickDeadZone = 0.12f;
    static constexpr float kPadDeadZone = 0.2f;

private:
    struct Stick {
        long long pointer = -1;  // pointer id holding it, or -1
        float dx = 0, dy = 0;
    };
    void pointerDown(Engine& e, long long id, float x, float y);
    void pointerMove(Engine& e, long long id, float x, float y);
    void pointerUp(Engine& e, long long id, float x, float y);
    void placeKnob(Engine& e, const char* path, const Stick& s);
    void key(Engine& e, int sym, bool down, bool repeat);

    float width_ = 1280, height_ = 720;
    std::set<int> held_;  // keyboard keys held
    Stick move_, aim_;
    std::map<long long, Ref<Button>> pressing_;  // pointer id -> button it went down on
    std::map<int, void*> pads_;                  // joystick instance id -> SDL_GameController
    float moveRadius_ = 150, aimRadius_ = 150;   // window pixels, from the last layout
};

}  // namespace cs
