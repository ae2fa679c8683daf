#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiState.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace cs {
namespace {

constexpr long long kMouse = -2;
constexpr const char* kMoveStick = "Canvas/Joystick-Move-Region/MoveStick";
constexpr const char* kAimStick = "Canvas/Joystick-Aim-Region/AimStick";

const UiElement* elementOf(const std::vector<UiElement>& els, const std::string& path) {
    for (const auto& el : els)
        if (el.object->path() == path) return &el;
    return nullptr;
}

// Typed text for the focused field; in a browser also the page's text box, which brings up a
// phone's on-screen keyboard where SDL's text input does not.
void startTextEntry(const UiElement& field) {
    SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
    web::beginTextEntry(field.input->text(), field.input->characterLimit, field.x, field.y,
                        field.width, field.height);
#else
    (void)field;
#endif
}

void stopTextEntry() {
    SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    web::endTextEntry();
#endif
}

}  // namespace

SdlInput::SdlInput() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    stopTextEntry();
    UiState::instance() = {};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::handleEvent(Engine& e, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e, ev.key.keysym.sym, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            if (auto& f = UiState::instance().focused; f && f->alive()) f->insert(ev.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                pointerDown(e, kMouse, float(ev.button.x), float(ev.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                pointerUp(e, kMouse, float(ev.button.x), float(ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID)
                pointerMove(e, kMouse, float(ev.motion.x), float(ev.motion.y));
            break;
        case SDL_FINGERDOWN:
            pointerDown(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_FINGERMOTION:
            pointerMove(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_FINGERUP:
            pointerUp(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            const char* name = ev.cbutton.button == SDL_CONTROLLER_BUTTON_A       ? "N"
                               : ev.cbutton.button == SDL_CONTROLLER_BUTTON_START ? "Escape"
                                                                                  : nullptr;
            if (name) down ? e.input().pressKey(name) : e.input().releaseKey(name);
            break;
        }
        default:
            break;
    }
}

void SdlInput::key(Engine& e, int sym, bool down, bool repeat) {
    auto& focused = UiState::instance().focused;
    if (focused && focused->alive() && down) {
        // A focused text field takes the keyboard; Return or Escape lets it go.
        if (sym == SDLK_BACKSPACE) focused->backspace();
        if (sym == SDLK_RETURN || sym == SDLK_ESCAPE || sym == SDLK_KP_ENTER) {
            focused.reset();
            stopTextEntry();
        }
        return;
    }
    if (down)
        held_.insert(sym);
    else
        held_.erase(sym);
    if (repeat) return;
    const char* name = sym == SDLK_ESCAPE                     ? "Escape"
                       : (sym == SDLK_n || sym == SDLK_SPACE) ? "N"
                                                              : nullptr;
    if (name) down ? e.input().pressKey(name) : e.input().releaseKey(name);
}

void SdlInput::pointerDown(Engine& e, long long id, float x, float y) {
    auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
    UiState& ui = UiState::instance();
    int b = hitTest(els, x, y);
    if (b >= 0) {
        pressing_[id] = els[size_t(b)].button->self<Button>();
        ui.pressed = pressing_[id];
        return;
    }
    int t = hitTestInput(els, x, y);
    if (t >= 0) {
        ui.focused = els[size_t(t)].input->self<TextInput>();
        startTextEntry(els[size_t(t)]);
        return;
    }
    if (ui.focused) {
        ui.focused.reset();
        stopTextEntry();
    }
    // Not on a control: the half of the screen picks the stick, if that stick is showing.
    bool left = x < width_ / 2;
    const UiElement* s = elementOf(els, left ? kMoveStick : kAimStick);
    Stick& stick = left ? move_ : aim_;
    if (!s || stick.pointer != -1) return;
    (left ? moveRadius_ : aimRadius_) = std::max(1.0f, s->width / 2);
    stick.pointer = id;
    stick.dx = x - s->x, stick.dy = y - s->y;
    placeKnob(e, left ? kMoveStick : kAimStick, stick);
}

void SdlInput::pointerMove(Engine& e, long long id, float x, float y) {
    UiState& ui = UiState::instance();
    for (auto* st : {&move_, &aim_}) {
        if (st->pointer != id) continue;
        auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
        const char* path = st == &move_ ? kMoveStick : kAimStick;
        if (const UiElement* s = elementOf(els, path)) {
            st->dx = x - s->x, st->dy = y - s->y;
            placeKnob(e, path, *st);
        }
        return;
    }
    if (id == kMouse) {
        auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
        int b = hitTest(els, x, y);
        ui.hovered = b >= 0 ? els[size_t(b)].button->self<Button>() : Ref<Button>();
    }
}

void SdlInput::pointerUp(Engine& e, long long id, float x, float y) {
    UiState& ui = UiState::instance();
    if (auto it = pressing_.find(id); it != pressing_.end()) {
        Ref<Button> button = it->second;
        pressing_.erase(it);
        if (ui.pressed == button) ui.pressed.reset();
        // A press counts when it is let go over the same, still pressable button.
        auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
        int b = hitTest(els, x, y);
        if (button && button->alive() && b >= 0 && els[size_t(b)].button == button.get())
            button->press();
        return;
    }
    for (auto* st : {&move_, &aim_})
        if (st->pointer == id) {
            *st = {};
            placeKnob(e, st == &move_ ? kMoveStick : kAimStick, *st);
        }
}

void SdlInput::placeKnob(Engine& e, const char* path, const Stick& s) {
    auto stick = e.findPath(std::string(path) + "/Knob");
    if (!stick) return;
    float radius = path == kMoveStick ? moveRadius_ : aimRadius_;
    StickValue k = knobOffset(s.dx, s.dy, radius * 0.7f);
    float scale = CanvasMetrics::fit(width_, height_).scale;
    stick->transform().setLocalPosition({k.x / scale, -k.y / scale, 0});
}

void SdlInput::sampleInput(Engine& e) {
    auto heldAny = [&](std::initializer_list<int> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](int k) { return held_.count(k) > 0; });
    };
    auto keys = [&](int left, int right, int down, int up) {
        return StickValue{float(heldAny({right}) - heldAny({left})),
                          float(heldAny({up}) - heldAny({down}))};
    };
    StickValue move = keys(SDLK_a, SDLK_d, SDLK_s, SDLK_w);
    StickValue aim = keys(SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP);
    if (move_.pointer != -1)
        move = combine(move, stickAxes(move_.dx, move_.dy, moveRadius_ * 0.7f, kStickDeadZone));
    if (aim_.pointer != -1)
        aim = combine(aim, stickAxes(aim_.dx, aim_.dy, aimRadius_ * 0.7f, kStickDeadZone));
    for (auto& [id, p] : pads_) {
        auto* pad = static_cast<SDL_GameController*>(p);
        auto axis = [&](SDL_GameControllerAxis a) {
            return gamepadAxis(SDL_GameControllerGetAxis(pad, a), kPadDeadZone);
        };
        // SDL's stick y grows downwards; the game's grows up.
        move = combine(move, {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
        aim = combine(aim, {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)});
    }
    move = combine(move, {}), aim = combine(aim, {});
    e.input().setAxis("Horizontal", move.x);
    e.input().setAxis("Vertical", move.y);
    e.input().setAxis("Horizontal2", aim.x);
    e.input().setAxis("Vertical2", aim.y);
}

}  // namespace cs
