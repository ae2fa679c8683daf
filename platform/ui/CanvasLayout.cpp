#include "platform/ui/CanvasLayout.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace cs {
namespace {

constexpr float kRefW = 1920, kRefH = 1080;

// Default sizes of pictures, looked up once per name.
void pictureSize(const std::string& name, float& w, float& h) {
    static std::vector<std::pair<std::string, std::pair<float, float>>> cache;
    for (const auto& [n, s] : cache)
        if (n == name) {
            w = s.first, h = s.second;
            return;
        }
    Picture p = makePicture(name);
    cache.push_back({name, {p.width, p.height}});
    w = p.width, h = p.height;
}

void textSize(const TextLabel& l, float& w, float& h) {
    std::istringstream lines(l.text);
    std::string line;
    int n = 0;
    w = 0;
    while (std::getline(lines, line)) {
        w = std::max(w, Font::instance().measure(line, l.fontSize));
        ++n;
    }
    h = std::max(1, n) * l.fontSize * 1.2f;
}

// A label's font size in window pixels: text wider than its box shrinks to fit. The box is
// the label's own size when it has one, else the picture or button it sits centred on.
float fittedTextSize(const UiElement& e, bool ownBox, const std::vector<UiElement>& out) {
    float size = e.label->fontSize * e.scale;
    float room = 0;
    if (ownBox)
        room = e.width;
    else if (e.parent >= 0 && e.object->transform().localPosition().x == 0)
        room = out[size_t(e.parent)].width * 0.88f;
    if (room <= 0 || size <= 0) return size;
    float w = 0, h = 0;
    textSize(*e.label, w, h);
    float wide = w * size / e.label->fontSize;
    return wide > room ? size * room / wide : size;
}

// A screen marker's place at the window edge towards its target; false when it is not drawn.
bool placeMarker(GameObject& g, const ScreenMarker& marker, const CanvasMetrics& m, float& x,
                 float& y) {
    if (!m.project || marker.targetTag.empty()) return false;
    auto target = g.engine().findWithTag(marker.targetTag);
    if (!target) return false;
    float tx = 0, ty = 0;
    bool ahead = m.project(target->transform().position(), tx, ty);
    float inset = marker.margin * m.scale;
    float cx = m.width / 2, cy = m.height / 2, hx = cx - inset, hy = cy - inset;
    float dx = tx - cx, dy = ty - cy;
    if (ahead && std::abs(dx) <= cx && std::abs(dy) <= cy) return false;  // in view
    if (std::abs(dx) < 1e-3f && std::abs(dy) < 1e-3f) dy = 1;
    float t = std::min(hx / std::max(std::abs(dx), 1e-3f), hy / std::max(std::abs(dy), 1e-3f));
    x = cx + dx * t, y = cy + dy * t;
    return true;
}

// A top-level panel wider than the window (a portrait one) shrinks to fit across it; one
// that also overfills the height is a backdrop meant to cover it all and keeps its size.
float fittedScale(GameObject& g, const CanvasMetrics& m) {
    if (!g.activeSelf()) return m.scale;
    auto rect = g.getComponent<UiRect>();
    float w = 0, h = 0;
    if (Vec3 size = rect ? rect->sizeFor(m.height > m.width) : Vec3{}; size.x > 0)
        w = size.x, h = size.y;
    else if (auto img = g.getComponent<Image>())
        pictureSize(img->picture, w, h);
    float s = g.transform().localScale().x;
    float room = m.width * 0.96f, wide = w * s * m.scale;
    if (wide <= room || h * m.scale > m.height) return m.scale;
    return m.scale * room / wide;
}

// The plane distance a canvas gives its subtree, or `inherited` when `g` has none.
float planeOf(GameObject& g, float inherited) {
    auto canvas = g.getComponent<Canvas>();
    if (!canvas || !canvas->enabled()) return inherited;
    return canvas->mode == CanvasMode::CameraSpace ? std::max(canvas->planeDistance, 1e-3f) : 0;
}

void walk(GameObject& g, float px, float py, float scale, int parent, float plane,
          const CanvasMetrics& m, std::vector<UiElement>& out) {
    if (!g.activeSelf()) return;
    plane = planeOf(g, plane);
    Vec3 local = g.transform().localPosition();
    Vec3 ls = g.transform().localScale();
    UiElement e;
    e.object = &g;
    e.parent = parent;
    e.planeDistance = plane;
    e.x = px + local.x * scale;
    e.y = py - local.y * scale;
    if (auto marker = g.getComponent<ScreenMarker>(); marker && marker->enabled())
        if (!placeMarker(g, *marker, m, e.x, e.y)) return;
    auto rect = g.getComponent<UiRect>();
    if (rect && m.height > m.width) {
        e.x += rect->portraitOffset.x * scale;
        e.y -= rect->portraitOffset.y * scale;
    }
    if (rect && !g.getComponent<ScreenMarker>()) {
        e.x += rect->anchor.x * (m.width / 2 - kRefW / 2 * m.scale);
        e.y -= rect->anchor.y * (m.height / 2 - kRefH / 2 * m.scale);
        if (rect->anchor.y > 0) e.y += rect->anchor.y * m.topInset * m.scale;
    }
    e.scale = scale * ls.x;
    auto img = g.getComponent<Image>();
    auto lbl = g.getComponent<TextLabel>();
    auto btn = g.getComponent<Button>();
    auto inp = g.getComponent<TextInput>();
    e.image = img && img->enabled() ? img.get() : nullptr;
    e.label = lbl && lbl->enabled() ? lbl.get() : nullptr;
    e.button = btn && btn->enabled() ? btn.get() : nullptr;
    e.input = inp && inp->enabled() ? inp.get() : nullptr;
    float w = 0, h = 0;
    Vec3 ownSize = rect ? rect->sizeFor(m.height > m.width) : Vec3{};
    if (ownSize.x > 0) {
        w = ownSize.x, h = ownSize.y;
    } else if (e.input) {
        w = 600, h = 90;
    } else if (e.image) {
        pictureSize(e.image->picture, w, h);
    } else if (e.label) {
        textSize(*e.label, w, h);
    } else if (e.button) {
        // A bare button takes the size of its first child's text.
        for (const auto& child : g.transform().children())
            if (auto cl = child->getComponent<TextLabel>()) {
                textSize(*cl, w, h);
                break;
            }
    }
    // A dialog keeps whole inside the window and below a banner: too big, it shrinks; reaching
    // under the banner, it moves down. A backdrop bigger than the frame is meant to cover all.
    bool modal = g.getComponent<Modal>() != nullptr;
    if (modal && w > 0 && h > 0 && (w < kRefW || h < kRefH)) {
        float inset = std::max(0.0f, m.topInset) * m.scale;
        float wide = w * e.scale, tall = h * scale * ls.y;
        float fit = std::min({1.0f, m.width * 0.98f / wide, (m.height - inset) * 0.98f / tall});
        e.scale *= fit;
        scale *= fit;
        float half = tall * fit / 2;
        if (e.y - half < inset) e.y = std::min(inset + half, m.height - half);
    }
    e.width = w * e.scale;
    e.height = h * scale * ls.y;
    // A control too small for a finger grows about its centre, with what it holds.
    if (float least = std::min(e.width, e.height);
        (e.button || e.input) && least > 0 && least < m.minControl) {
        float grow = m.minControl / least;
        e.scale *= grow, e.width *= grow, e.height *= grow;
    }
    e.modal = modal;
    if (e.label) e.textSize = fittedTextSize(e, ownSize.x > 0, out);
    bool drawn = e.image || e.label || e.button || e.input;
    if (drawn) out.push_back(e);
    int self = drawn ? int(out.size()) - 1 : parent;
    for (const auto& c : g.transform().children()) walk(*c, e.x, e.y, e.scale, self, plane, m, out);
}

// Pictures and buttons catch the pointer; bare text and pictures marked through let it pass.
bool solid(const UiElement& e) {
    if (e.button || e.input) return true;
    return e.image && e.image->visible && e.image->raycastTarget;
}

bool under(const UiElement& e, float x, float y) {
    return std::abs(x - e.x) <= e.width / 2 && std::abs(y - e.y) <= e.height / 2;
}

// The nearest button at or above element i, or -1.
int buttonOf(const std::vector<UiElement>& els, int i) {
    for (; i >= 0; i = els[size_t(i)].parent)
        if (els[size_t(i)].button || els[size_t(i)].input) return i;
    return -1;
}

}  // namespace

CanvasMetrics CanvasMetrics::fit(float width, float height, float pixelsPerPoint) {
    CanvasMetrics m;
    m.width = width, m.height = height;
    m.minControl = kMinControlPoints * std::max(pixelsPerPoint, 0.0f);
    m.scale = height > width ? std::min(width / kRefH, height / kRefW)
                             : std::min(width / kRefW, height / kRefH);
    return m;
}

std::vector<UiElement> layoutCanvas(Engine& engine, const CanvasMetrics& m) {
    std::vector<UiElement> out;
    for (const auto& root : engine.roots()) {
        auto canvas = root->getComponent<Canvas>();
        if (!canvas || !canvas->enabled() || !root->activeSelf()) continue;
        float plane = planeOf(*root, 0);
        CanvasMetrics own = m;
        own.topInset = canvas->topInset;
        for (const auto& c : root->transform().children())
            walk(*c, m.width / 2, m.height / 2, fittedScale(*c, own), -1, plane, own, out);
    }
    return out;
}

int pointerTarget(const std::vector<UiElement>& els, float x, float y) {
    for (int i = int(els.size()) - 1; i >= 0; --i) {
        const UiElement& e = els[size_t(i)];
        if (solid(e) && under(e, x, y)) {
            // A picture on a button (an icon, a lock) is part of that button.
            int b = e.button || e.input ? -1 : buttonOf(els, e.parent);
            return b >= 0 ? b : i;
        }
        if (e.modal) return i;
    }
    return -1;
}

int hitTest(const std::vector<UiElement>& els, float x, float y) {
    int i = pointerTarget(els, x, y);
    if (i < 0) return -1;
    const UiElement& e = els[size_t(i)];
    return e.button && e.button->interactable ? i : -1;
}

int hitTestInput(const std::vector<UiElement>& els, float x, float y) {
    int i = pointerTarget(els, x, y);
    return i >= 0 && els[size_t(i)].input ? i : -1;
}

bool wholeOnScreen(const UiElement& e, const CanvasMetrics& m) {
    const float slack = 0.5f;
    return e.x - e.width / 2 >= -slack && e.y - e.height / 2 >= -slack &&
           e.x + e.width / 2 <= m.width + slack && e.y + e.height / 2 <= m.height + slack;
}

int topLayer(const std::vector<UiElement>& els, const CanvasMetrics& m) {
    int top = 0;
    for (size_t i = 0; i < els.size(); ++i) {
        const UiElement& e = els[i];
        bool cover = e.image && e.image->visible && e.image->raycastTarget && e.width >= m.width &&
                     e.height >= m.height;
        if (e.modal || cover) top = int(i);
    }
    return top;
}

int elementOf(const std::vector<UiElement>& els, const GameObject& object) {
    for (size_t i = 0; i < els.size(); ++i)
        if (els[i].object == &object) return int(i);
    return -1;
}

}  // namespace cs
