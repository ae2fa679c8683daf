#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <string>

#include "platform/ui/TextInput.h"
#include "platform/ui/UiState.h"

namespace cs::web {
namespace {

void runFrame(void* frame) {
    const double start = emscripten_get_now();
    (*static_cast<std::function<void()>*>(frame))();
    // The page keeps count of frames and of the time the game's own code took in them: load
    // time and frame rates are read from there.
    EM_ASM(
        {
            var page = Module.carsoccerPage;
            if (page && page.frameDrawn) page.frameDrawn($0);
        },
        emscripten_get_now() - start);
}

}  // namespace

void runMainLoop(std::function<void()> frame) {
    // The function object stays for the life of the page.
    auto* kept = new std::function<void()>(std::move(frame));
    emscripten_set_main_loop_arg(runFrame, kept, 0, 1);
    __builtin_unreachable();
}

void beginTextEntry(std::string_view text, int characterLimit, float x, float y, float w, float h) {
    std::string copy(text);
    EM_ASM(
        {
            if (Module.carsoccerPage)
                Module.carsoccerPage.beginTextEntry(UTF8ToString($0), $1, $2, $3, $4, $5);
        },
        copy.c_str(), characterLimit, x, y, w, h);
}

void endTextEntry() {
    EM_ASM({
        if (Module.carsoccerPage) Module.carsoccerPage.endTextEntry();
    });
}

void keepScreenAwake(bool awake) {
    EM_ASM(
        {
            if (Module.carsoccerPage) Module.carsoccerPage.keepScreenAwake($0 != 0);
        },
        awake);
}

bool online() {
    return EM_ASM_INT({ return typeof navigator == "undefined" || navigator.onLine ? 1 : 0; }) != 0;
}

bool gamepadsAvailable() {
    return EM_ASM_INT({
               return typeof navigator != "undefined" &&
                              (navigator.getGamepads || navigator.webkitGetGamepads)
                          ? 1
                          : 0;
           }) != 0;
}

void openInNewTab(std::string_view url) {
    std::string copy(url);
    EM_ASM(
        {
            if (typeof window != "undefined") window.open(UTF8ToString($0), "_blank", "noopener");
        },
        copy.c_str());
}

}  // namespace cs::web

// Called by the page's text box on every edit and when it is done.
extern "C" {

EMSCRIPTEN_KEEPALIVE void carsoccer_text_entry_changed(const char* text) {
    if (auto& field = cs::UiState::instance().focused; field && field->alive())
        field->setText(text);
}

EMSCRIPTEN_KEEPALIVE void carsoccer_text_entry_done() {
    cs::UiState::instance().focused.reset();
}
}
