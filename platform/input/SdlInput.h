#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/StickMath.h"

union SDL_Event;

namespace cs {

class Button;
class OnScreenStick;

// Keyboard, mouse, touch and gamepads from SDL events, as the game's named axes and keys and
// as presses on the canvas. Touch and mouse drive the `OnScreenStick` showing on the half of
// the window they land in, unless they land on a button first.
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
    // A stick held by a pointer: the finger's offset from its centre, in window pixels.
    struct Held {
        Ref<OnScreenStick> stick;
        long long pointer = -1;
        float dx = 0, dy = 0;
        float radius = 150;    // window pixels, from the layout when pressed
        float cx = 0, cy = 0;  // the centre the offset is taken from, window pixels
        Vec3 rest;             // a floating stick's own place, to go back to when let go
    };
    void pointerDown(Engine& e, long long id, float x, float y);
    void pointerMove(Engine& e, long long id, float x, float y);
    void pointerUp(Engine& e, long long id, float x, float y);
    void placeKnob(const Held& h);
    void key(Engine& e, int sym, bool down, bool repeat);
    void padButton(Engine& e, int pad, int button, bool down);
    // Turns a push of a pad's left stick into one menu move.
    void flick(Engine& e, int pad, float x, float y);

    float width_ = 1280, height_ = 720;
    std::set<int> held_;  // keyboard keys held
    std::vector<Held> sticks_;
    std::vector<std::pair<std::string, std::string>> stickAxes_;  // every pair a stick has set
    std::map<long long, Ref<Button>> pressing_;  // pointer id -> button it went down on
    std::map<int, void*> pads_;                  // joystick instance id -> SDL_GameController
    std::map<int, const char*> padA_;            // the key a held A went down as, per pad
    std::map<int, const char*> flicks_;          // the menu move a pushed stick made, per pad
};

}  // namespace cs
