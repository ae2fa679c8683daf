/*
 * Turns SDL events into the engine's named keys and axes and into presses on the canvas. Keys and
 * presses go out as their events arrive, while held keys, held sticks and open pads are remembered
 * here and merged into axis values when sampleInput() runs. Pointer events are tested against a
 * canvas laid out afresh for the window size, so that size must match the pixels the events use.
 * Focus, hover and the pressed button live in the shared UiState, which the destructor resets.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/MenuNavigator.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiState.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace cs {
namespace {

// The mouse shares pressing_ and sticks_ with finger ids, so it needs an id of its own; -1 already
// marks a Held without a pointer.
constexpr long long kMouse = -2;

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

// Whether gamepads can be asked for. SDL's browser backend reads the page's Gamepad API
// unchecked, which throws where there is none (node, where the web build's tests run).
bool padsSupported() {
#ifdef __EMSCRIPTEN__
    return web::gamepadsAvailable();
#else
    return true;
#endif
}

}  // namespace

SdlInput::SdlInput() {
    // SDL counts subsystem starts, so this one is paired with the quit in the destructor under the
    // same condition. Pads already plugged in are announced by device-added events and opened
    // there.
    if (padsSupported()) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    // Pads are closed while their subsystem is still up; the quit below has to stay last.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    stopTextEntry();
    UiState::instance() = {};
    if (padsSupported()) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::handleEvent(Engine& e, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (ev.type == SDL_KEYDOWN) e.input().setTouchFirst(false);
            key(e, ev.key.keysym.sym, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            if (auto& f = UiState::instance().focused; f && f->alive()) f->insert(ev.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can make up mouse events from touches. They carry SDL_TOUCH_MOUSEID and are
            // skipped here and below, or one finger would act twice and clear the touch-first flag
            // it has just set.
            if (ev.button.which != SDL_TOUCH_MOUSEID) e.input().setTouchFirst(false);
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
            e.input().setTouchFirst(true);
            // SDL gives finger positions as fractions of the window: 0.5 across a 1280 wide window
            // becomes 640, the same pixels the mouse reports.
            pointerDown(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_FINGERMOTION:
            pointerMove(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_FINGERUP:
            pointerUp(e, ev.tfinger.fingerId, ev.tfinger.x * width_, ev.tfinger.y * height_);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the removal and button events it is the
            // joystick instance id. The map is keyed by the instance id so that those events find
            // the pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
                flicks_.erase(ev.cdevice.which);
                // A pad pulled out mid-match leaves the car without a driver: the game takes
                // it as the player looking away, which pauses a level in play.
                e.setFocus(false);
                e.setFocus(true);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (ev.type == SDL_CONTROLLERBUTTONDOWN) e.input().setTouchFirst(false);
            padButton(e, ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void SdlInput::padButton(Engine& e, int pad, int button, bool down) {
    const char* name = nullptr;
    switch (button) {
        // The meaning of A is fixed when it goes down and kept until it comes up. If a press sent
        // as "Submit" starts a level, letting go still releases "Submit" and not "N", which would
        // leave "Submit" held. A release with no remembered press sends nothing.
        case SDL_CONTROLLER_BUTTON_A:
            // A boosts in play and presses the focused control in the menus.
            if (down)
                padA_[pad] =
                    inPlay(layoutCanvas(e, CanvasMetrics::fit(width_, height_))) ? "N" : "Submit";
            if (auto it = padA_.find(pad); it != padA_.end()) name = it->second;
            // `name` points at a string literal, so it stays valid after the entry is gone.
            if (!down) padA_.erase(pad);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            name = "Back";
            break;
        case SDL_CONTROLLER_BUTTON_START:
            name = "Escape";
            break;
        // The pad's directions stay down until the button is let go, unlike the arrow keys and the
        // flicked stick, which send a press and release together.
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            name = "MenuUp";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            name = "MenuDown";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            name = "MenuLeft";
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            name = "MenuRight";
            break;
        default:
            break;
    }
    if (name) down ? e.input().pressKey(name) : e.input().releaseKey(name);
}

void SdlInput::key(Engine& e, int sym, bool down, bool repeat) {
    auto& focused = UiState::instance().focused;
    // Key releases pass through even while a field has focus, so a key that was held when the
    // field was picked still leaves held_ and does not steer for ever.
    if (focused && focused->alive() && down) {
        // A focused text field takes the keyboard; Return or Escape lets it go.
        if (sym == SDLK_BACKSPACE) focused->backspace();
        if (sym == SDLK_RETURN || sym == SDLK_ESCAPE || sym == SDLK_KP_ENTER) {
            focused.reset();
            stopTextEntry();
        }
        // Returning for each key press keeps typed letters from steering, and keeps the Return or
        // Escape that closes the field from also acting as "Submit" or "Escape".
        return;
    }
    if (down)
        held_.insert(sym);
    else
        held_.erase(sym);
    // Menu moves repeat while a key is held, as text cursors do.
    const char* menu = nullptr;
    switch (sym) {
        case SDLK_UP:
            menu = "MenuUp";
            break;
        case SDLK_DOWN:
            menu = "MenuDown";
            break;
        case SDLK_LEFT:
            menu = "MenuLeft";
            break;
        case SDLK_RIGHT:
            menu = "MenuRight";
            break;
        case SDLK_TAB:
            menu = (SDL_GetModState() & KMOD_SHIFT) ? "Previous" : "Next";
            break;
        default:
            break;
    }
    // This runs before the repeat check below, so each auto-repeat makes another move. Pressing
    // and releasing at once makes it a tap, with nothing left to release on key up.
    if (menu && down) {
        e.input().pressKey(menu);
        e.input().releaseKey(menu);
    }
    // The named keys below follow the real key, so they go down once however long it is held.
    if (repeat) return;
    const char* name = sym == SDLK_ESCAPE                             ? "Escape"
                       : (sym == SDLK_n || sym == SDLK_SPACE)         ? "N"
                       : (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) ? "Submit"
                                                                      : nullptr;
    if (name) down ? e.input().pressKey(name) : e.input().releaseKey(name);
}

// Offers the press to a button first, then to a text field, then to an on-screen stick; the first
// that takes it ends the search.
void SdlInput::pointerDown(Engine& e, long long id, float x, float y) {
    auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
    UiState& ui = UiState::instance();
    ui.navigated.reset();  // the pointer takes over from keys
    int b = hitTest(els, x, y);
    if (b >= 0) {
        // The button is remembered and not yet pressed: pointerUp() decides whether it counts.
        // Returning here leaves a focused text field its focus.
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
    // A press on neither a button nor a field ends text entry, then goes on to look for a stick.
    if (ui.focused) {
        ui.focused.reset();
        stopTextEntry();
    }
    // Not on a control: the half of the screen picks the stick, if one is showing there.
    bool right = x >= width_ / 2;
    for (const UiElement& el : els) {
        auto stick = el.object->getComponent<OnScreenStick>();
        if (!stick || !stick->enabled() || stick->rightHalf != right) continue;
        for (const Held& h : sticks_)
            if (h.stick == stick) return;  // another finger has it
        // The radius is half the laid-out width, but at least 1, so a stick laid out with no width
        // does not end up with a zero radius.
        Held h{stick, id, 0, 0, std::max(1.0f, el.width / 2), el.x, el.y, {}};
        if (stick->floating) {
            // The base comes to the thumb, kept whole inside the window.
            Transform& t = stick->gameObject().transform();
            h.rest = t.localPosition();
            float r = h.radius;
            // In a 1280 wide window with radius 150, a thumb at x = 40 puts the centre at 150. The
            // limits are tied to half the window because std::clamp needs them in order: at width
            // 200 both become 100, and the base sits in the middle.
            h.cx = std::clamp(x, std::min(r, width_ / 2), std::max(width_ - r, width_ / 2));
            h.cy = std::clamp(y, std::min(r, height_ / 2), std::max(height_ - r, height_ / 2));
            // Dividing out the object's own scale leaves window pixels per unit of its parent, the
            // space its local position is in. With a result of 2, a 30 pixel shift moves it 15
            // units. The floor avoids dividing by zero, and y is negated below because window y
            // grows downwards.
            float ps = el.scale / std::max(1e-6f, t.localScale().x);
            t.setLocalPosition(h.rest + Vec3{(h.cx - el.x) / ps, -(h.cy - el.y) / ps, 0});
        }
        // The offset is taken from the base after it has moved, so a floating stick starts at rest
        // unless the window edge held it back: thumb at 40 and centre at 150 start it at -110.
        h.dx = x - h.cx, h.dy = y - h.cy;
        std::pair<std::string, std::string> axes{stick->horizontalAxis, stick->verticalAxis};
        // The pair outlives the hold, so sampleInput() can still write zero to these axes once the
        // stick is let go. It is stored once however often the stick is used.
        if (std::find(stickAxes_.begin(), stickAxes_.end(), axes) == stickAxes_.end())
            stickAxes_.push_back(axes);
        placeKnob(h);
        sticks_.push_back(h);
        return;
    }
}

void SdlInput::pointerMove(Engine& e, long long id, float x, float y) {
    UiState& ui = UiState::instance();
    // A pointer that holds a stick drives it wherever it goes, even across buttons, until it is
    // let go.
    for (Held& h : sticks_) {
        if (h.pointer != id) continue;
        h.dx = x - h.cx, h.dy = y - h.cy;
        placeKnob(h);
        return;
    }
    // Hover is tracked for the mouse alone. Off every button the reference is set empty, which
    // clears the last hover.
    if (id == kMouse) {
        ui.navigated.reset();
        auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
        int b = hitTest(els, x, y);
        ui.hovered = b >= 0 ? els[size_t(b)].button->self<Button>() : Ref<Button>();
    }
}

void SdlInput::pointerUp(Engine& e, long long id, float x, float y) {
    UiState& ui = UiState::instance();
    if (auto it = pressing_.find(id); it != pressing_.end()) {
        Ref<Button> button = it->second;
        // The button is copied out first, as erasing the entry destroys the reference stored in
        // it.
        pressing_.erase(it);
        // Another pointer may have gone down on a different button since; that one keeps its
        // pressed state.
        if (ui.pressed == button) ui.pressed.reset();
        // A press counts when it is let go over the same, still pressable button.
        auto els = layoutCanvas(e, CanvasMetrics::fit(width_, height_));
        int b = hitTest(els, x, y);
        if (button && button->alive() && b >= 0 && els[size_t(b)].button == button.get())
            button->press();
        return;
    }
    for (auto it = sticks_.begin(); it != sticks_.end(); ++it)
        if (it->pointer == id) {
            // A fresh Held has a zero offset, so placing the knob with it puts the knob back in
            // the centre.
            Held released;
            released.stick = it->stick;
            placeKnob(released);
            if (it->stick && it->stick->alive() && it->stick->floating)
                it->stick->gameObject().transform().setLocalPosition(it->rest);
            // Erasing invalidates the iterator, so the loop is left at once. The axes return to
            // zero at the next sample through stickAxes_.
            sticks_.erase(it);
            return;
        }
}

void SdlInput::flick(Engine& e, int pad, float x, float y) {
    // A push past most of the way moves the menu focus once; the stick must come back near
    // the middle before it moves it again.
    const char*& held = flicks_[pad];
    // The longer of the two axes is the measure of the push. Between 0.35 and 0.7 nothing changes,
    // so a shaky stick cannot repeat a move: 0.75 moves once, 0.5 is ignored, 0.3 re-arms it and
    // 0.8 moves again.
    float far = std::max(std::fabs(x), std::fabs(y));
    if (held && far < 0.35f) held = nullptr;
    if (held || far < 0.7f) return;
    // The stronger axis picks the direction, and a tie goes to the vertical. Here y is SDL's own,
    // growing downwards, so x = 0.5 and y = 0.8 give "MenuDown".
    held = std::fabs(x) > std::fabs(y) ? (x > 0 ? "MenuRight" : "MenuLeft")
                                       : (y > 0 ? "MenuDown" : "MenuUp");
    e.input().pressKey(held);
    e.input().releaseKey(held);
}

void SdlInput::placeKnob(const Held& h) {
    if (!h.stick || !h.stick->alive() || !h.stick->knob) return;
    // The factor 0.7 matches the one in sampleInput(), so the knob reaches its limit just where
    // the axes reach full: 105 pixels out for a radius of 150.
    StickValue k = knobOffset(h.dx, h.dy, h.radius * 0.7f);
    float scale = CanvasMetrics::fit(width_, height_).scale;
    // The offset is in window pixels with y down and the knob's position in canvas units with y
    // up: at scale 2, 60 pixels right becomes 30.
    h.stick->knob->transform().setLocalPosition({k.x / scale, -k.y / scale, 0});
}

void SdlInput::sampleInput(Engine& e) {
    auto heldAny = [&](std::initializer_list<int> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](int k) { return held_.count(k) > 0; });
    };
    // Opposite keys cancel: with both left and right held, the difference is 1 - 1 = 0.
    auto keys = [&](int left, int right, int down, int up) {
        return StickValue{float(heldAny({right}) - heldAny({left})),
                          float(heldAny({up}) - heldAny({down}))};
    };
    // Each pair of axes gathers its keys, the sticks that name it and the gamepads.
    struct Pair {
        std::string x, y;
        StickValue v;
    };
    // These two pairs are there from the start, so their axes are written on each sample and fall
    // back to zero with nothing held.
    std::vector<Pair> pairs{
        {"Horizontal", "Vertical", keys(SDLK_a, SDLK_d, SDLK_s, SDLK_w)},
        {"Horizontal2", "Vertical2", keys(SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP)}};
    // The returned reference is good only until a later call adds a pair, since growing the vector
    // may move its items. Use it before asking for another.
    auto pair = [&](const std::string& x, const std::string& y) -> StickValue& {
        for (Pair& p : pairs)
            if (p.x == x && p.y == y) return p.v;
        return pairs.emplace_back(Pair{x, y, {}}).v;
    };
    // A released stick's axes go back to rest.
    for (const auto& [x, y] : stickAxes_) pair(x, y);
    for (const Held& h : sticks_)
        if (h.stick && h.stick->alive()) {
            // Sticks that name the same axes as the keys or pads add to them instead of replacing
            // them.
            StickValue& v = pair(h.stick->horizontalAxis, h.stick->verticalAxis);
            v = combine(v, stickAxes(h.dx, h.dy, h.radius * 0.7f, kStickDeadZone));
        }
    for (auto& [id, p] : pads_) {
        auto* pad = static_cast<SDL_GameController*>(p);
        auto axis = [&](SDL_GameControllerAxis a) {
            return gamepadAxis(SDL_GameControllerGetAxis(pad, a), kPadDeadZone);
        };
        // SDL's stick y grows downwards; the game's grows up.
        StickValue& move = pair("Horizontal", "Vertical");
        move = combine(move, {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)});
        StickValue& aim = pair("Horizontal2", "Vertical2");
        aim = combine(aim, {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)});
        // The y goes in without the sign change made for the axes, as flick() expects it to grow
        // downwards.
        flick(e, id, axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
    }
    for (Pair& p : pairs) {
        // Combining with nothing brings a lone source into the unit disc: W and D together give
        // (1, 1), about 1.41 long, which would otherwise outrun a single key.
        p.v = combine(p.v, {});
        // A stick may leave one of its axes unnamed; that half is dropped.
        if (!p.x.empty()) e.input().setAxis(p.x, p.v.x);
        if (!p.y.empty()) e.input().setAxis(p.y, p.v.y);
    }
}

}  // namespace cs
