#include "app/WebHooks.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Replays.h"
#include "app/UiQuery.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefsStore.h"
#include "platform/render/GlContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"

namespace cs {
namespace {

Engine* hookedEngine = nullptr;
GlContext* hookedContext = nullptr;
std::function<const InputRecording*()> lastMatch;
WebGraphicsHooks hookedGraphics;

// "x y width height" of the first laid-out element that `matches`, or "".
template <class Match>
const char* locate(Match matches) {
    static std::string answer;
    answer.clear();
    if (!hookedEngine || !hookedContext) return answer.c_str();
    int w = 0, h = 0;
    hookedContext->windowSize(w, h);
    for (const auto& el : layoutCanvas(*hookedEngine, CanvasMetrics::fit(float(w), float(h)))) {
        if (!matches(el)) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", double(el.x), double(el.y),
                      double(el.width), double(el.height));
        answer = text;
        break;
    }
    return answer.c_str();
}

}  // namespace

void setLastMatchSource(std::function<const InputRecording*()> source) {
    lastMatch = std::move(source);
}

void installWebHooks(Engine& engine, GlContext& context, WebGraphicsHooks graphics) {
    hookedEngine = &engine;
    hookedContext = &context;
    hookedGraphics = std::move(graphics);
}

}  // namespace cs

extern "C" {

// The build index of the scene on show, or -1 before the first one.
EMSCRIPTEN_KEEPALIVE int carsoccer_scene_index() {
    return cs::hookedEngine ? cs::hookedEngine->activeSceneIndex() : -1;
}

// "x y width height" (centre and size in CSS pixels) of the top-most active button reading
// `label`, or "" when none shows.
EMSCRIPTEN_KEEPALIVE const char* carsoccer_locate_button(const char* label) {
    cs::Ref<cs::Button> button;
    if (cs::hookedEngine)
        if (auto matches = cs::buttonsReading(*cs::hookedEngine, label); !matches.empty())
            button = matches.back();
    return cs::locate([&](const cs::UiElement& el) { return button && el.button == button.get(); });
}

// The same for the object at `path` (such as "Canvas/MainMenu/TeamName"), when it shows.
EMSCRIPTEN_KEEPALIVE const char* carsoccer_locate_object(const char* path) {
    cs::Ref<cs::GameObject> object =
        cs::hookedEngine ? cs::hookedEngine->findPath(path) : cs::Ref<cs::GameObject>();
    return cs::locate([&](const cs::UiElement& el) { return object && el.object == object.get(); });
}

// Writes the last match's recording to `path` in the page's file system; its size in bytes,
// 0 when there is none yet or it cannot be written.
EMSCRIPTEN_KEEPALIVE int carsoccer_save_last_match(const char* path) {
    const cs::InputRecording* match = cs::lastMatch ? cs::lastMatch() : nullptr;
    std::string error;
    if (!match || !cs::saveRecording(*match, path, error)) return 0;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : int(size);
}

// The page's GL context was lost (the page has stopped the frames) and given back.
EMSCRIPTEN_KEEPALIVE void carsoccer_graphics_lost() {
    if (cs::hookedGraphics.lost) cs::hookedGraphics.lost();
}

EMSCRIPTEN_KEEPALIVE void carsoccer_graphics_restored() {
    if (cs::hookedGraphics.restored) cs::hookedGraphics.restored();
}

// A saved string key as the game reads it, "" when unset.
EMSCRIPTEN_KEEPALIVE const char* carsoccer_saved_string(const char* key) {
    static std::string answer;
    answer = cs::hookedEngine ? cs::hookedEngine->prefs().getString(key) : std::string();
    return answer.c_str();
}
}
