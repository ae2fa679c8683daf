#include "app/WebHooks.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/UiQuery.h"
#include "platform/core/Engine.h"
#include "platform/render/GlContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"

namespace cs {
namespace {

Engine* hookedEngine = nullptr;
GlContext* hookedContext = nullptr;

}  // namespace

void installWebHooks(Engine& engine, GlContext& context) {
    hookedEngine = &engine;
    hookedContext = &context;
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
    static std::string answer;
    answer.clear();
    if (!cs::hookedEngine || !cs::hookedContext) return answer.c_str();
    cs::Ref<cs::Button> button = cs::topButtonReading(*cs::hookedEngine, label);
    if (!button) return answer.c_str();
    int w = 0, h = 0;
    cs::hookedContext->windowSize(w, h);
    for (const auto& el :
         cs::layoutCanvas(*cs::hookedEngine, cs::CanvasMetrics::fit(float(w), float(h)))) {
        if (el.button != button.get()) continue;
        char text[96];
        std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", double(el.x), double(el.y),
                      double(el.width), double(el.height));
        answer = text;
        break;
    }
    return answer.c_str();
}
}
