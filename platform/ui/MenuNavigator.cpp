/*
 * Moves a menu focus by key and presses the control it rests on. A sample lays the canvases out,
 * keeps the reachable controls and looks for the shared UiState focus among them; indices hold
 * only within that sample. Cancel keys come first, then moves, then Submit, so a move and a Submit
 * together press the newly focused control. The engine must outlive the navigator, whose
 * destructor removes it there.
 */
#include "platform/ui/MenuNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiState.h"

namespace cs {
namespace {

// The control nearest `from` in a direction (dx, dy) of window pixels, or -1; one off to the
// side counts as further than one straight ahead. Going sideways keeps to the row; going up or
// down takes the nearest row, whichever way its controls sit.
int nearestToward(const std::vector<UiElement>& els, const std::vector<int>& controls, int from,
                  float dx, float dy) {
    const UiElement& f = els[size_t(from)];
    int best = -1;
    float bestScore = 0;
    for (int c : controls) {
        if (c == from) continue;
        float ox = els[size_t(c)].x - f.x, oy = els[size_t(c)].y - f.y;
        float ahead = ox * dx + oy * dy, aside = std::fabs(ox * dy - oy * dx);
        // Controls level with or behind the start are dropped; the one-pixel margin keeps rounding
        // from counting as ahead.
        if (ahead <= 1) continue;
        // The lowest score wins. Moving right, a control 100 ahead and 50 aside scores 200 and
        // loses to one 180 straight ahead; moving down, it would score 125 and win.
        float score = ahead + (dx != 0 ? 2.0f : 0.5f) * aside;
        if (best < 0 || score < bestScore) best = c, bestScore = score;
    }
    return best;
}

}  // namespace

std::vector<int> controlsOnTop(const std::vector<UiElement>& els, const CanvasMetrics& m) {
    std::vector<int> out;
    for (int i = topLayer(els, m); i < int(els.size()); ++i) {
        const UiElement& e = els[size_t(i)];
        bool control = (e.button && e.button->interactable) || e.input;
        // The pointer test at the centre must give back this very element, which rules out
        // controls hidden under a panel or a later control.
        if (control && wholeOnScreen(e, m) && pointerTarget(els, e.x, e.y) == i) out.push_back(i);
    }
    return out;
}

bool inPlay(const std::vector<UiElement>& els) {
    bool stick = false;
    for (const UiElement& e : els) {
        if (e.modal) return false;
        if (auto s = e.object->getComponent<OnScreenStick>(); s && s->enabled()) stick = true;
    }
    return stick;
}

MenuNavigator::MenuNavigator(Engine& engine) : engine_(engine) {
    engine_.addSystem(this);
}

MenuNavigator::~MenuNavigator() {
    engine_.removeSystem(this);
}

void MenuNavigator::sampleInput(Engine& e) {
    Input& in = e.input();
    UiState& ui = UiState::instance();
    bool back = in.keyDown("Escape") || in.keyDown("Back");
    bool submit = in.keyDown("Submit");
    bool next = in.keyDown("Next"), previous = in.keyDown("Previous");
    float dx = float(in.keyDown("MenuRight")) - float(in.keyDown("MenuLeft"));
    float dy = float(in.keyDown("MenuDown")) - float(in.keyDown("MenuUp"));
    bool moved = next || previous || dx != 0 || dy != 0;
    // With a focus set the work goes on even without a key, since the screen may have changed
    // under it.
    if (!back && !submit && !moved && !ui.navigated) return;
    CanvasMetrics m = CanvasMetrics::fit(width_, height_);
    auto els = layoutCanvas(e, m);
    if (inPlay(els)) {
        ui.navigated.reset();
        return;
    }
    std::vector<int> controls = controlsOnTop(els, m);
    int at = -1;
    for (size_t k = 0; k < controls.size(); ++k)
        if (ui.navigated.get() == els[size_t(controls[k])].object) at = int(k);
    // The focus follows the screen: a dialog that opens or closes takes it to its first control.
    if (ui.navigated && at < 0) {
        if (controls.empty())
            ui.navigated.reset();
        else
            ui.navigated = els[size_t(controls.front())].object->self(), at = 0;
    }
    // Keeps the local index and the shared focus in step; k must be a valid index into controls,
    // so it is called only once controls is known not to be empty.
    auto focus = [&](int k) {
        at = k;
        ui.navigated = els[size_t(controls[size_t(k)])].object->self();
    };
    if (back) {
        for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
            Button* b = els[size_t(*it)].button;
            if (!b || !b->cancel) continue;
            // The game behind does not also see the key.
            in.takeKeyDown("Escape");
            in.takeKeyDown("Back");
            b->press();
            return;
        }
    }
    if (controls.empty()) return;
    if (moved && at < 0) {
        focus(0);
        return;
    }
    int n = int(controls.size());
    if (next) focus((at + 1) % n);
    // Adding n - 1 steps back without going negative: from 0 of 4 it gives 3.
    if (previous) focus((at + n - 1) % n);
    if (dx != 0 || dy != 0)
        if (int c = nearestToward(els, controls, controls[size_t(at)], dx, dy); c >= 0)
            focus(int(std::find(controls.begin(), controls.end(), c) - controls.begin()));
    if (submit) {
        // Without a focus, Submit only puts one on the first control; a second Submit presses it.
        if (at < 0) {
            focus(0);
            return;
        }
        const UiElement& el = els[size_t(controls[size_t(at)])];
        if (el.button)
            el.button->press();
        else if (el.input)
            ui.focused = el.input->self<TextInput>();
    }
}

}  // namespace cs
