#include "platform/render/GlContext.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include "platform/render/PixelBudget.h"
#endif

namespace cs {
namespace {

bool initVideo(bool offscreen, std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (offscreen && !GlContext::displayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Keeps every loaded Mesa DRI driver (swrast_dri.so, iris_dri.so, ...) loaded until the process
// exits. SDL unloads the driver at exit; its lasting allocations then lose their only owner, and
// the leak checker reports them from a module it can no longer name.
// A browser has no driver modules.
void keepDriversLoaded() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            constexpr std::string_view kSuffix = "_dri.so";
            if (name.size() > kSuffix.size() &&
                name.substr(name.size() - kSuffix.size()) == kSuffix)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

bool GlContext::displayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s && *s;
    };
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return false;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<GlContext> GlContext::create(const WindowSettings& s, std::string& error) {
    if (!initVideo(!s.visible, error)) return nullptr;
    // With DISPLAY naming no server SDL falls back to a driver nobody can see; a window there
    // would only burn the processor.
    if (s.visible) {
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string d = driver ? driver : "";
        if (d != "x11" && d != "wayland" && d != "windows" && d != "cocoa" && d != "emscripten") {
            const char* display = std::getenv("DISPLAY");
            error = "no display server answers" +
                    (display && *display ? std::string(" at DISPLAY=") + display : std::string()) +
                    (d.empty() ? std::string() : " (video driver " + d + ")");
            return nullptr;
        }
    }
    std::unique_ptr<GlContext> ctx(new GlContext);
    Uint32 flags = SDL_WINDOW_OPENGL;
#ifndef __EMSCRIPTEN__
    // In a browser the buffer follows the pixel budget instead of the device's full ratio.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    flags |= s.visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
    // Desktop core first; phones and some off-screen drivers only have ES.
    for (bool es : {false, true}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        ctx->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
        if (!ctx->window_) {
            error = std::string("no window: ") + SDL_GetError();
            continue;
        }
        ctx->context_ = SDL_GL_CreateContext(ctx->window_);
        if (ctx->context_) {
            ctx->gles_ = es;
            break;
        }
        error = std::string("no OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(ctx->window_);
        ctx->window_ = nullptr;
    }
    if (!ctx->context_) return nullptr;
    keepDriversLoaded();
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    return ctx;
}

std::unique_ptr<GlContext> GlContext::createOffscreen(std::string& error) {
    WindowSettings s;
    s.visible = false;
    s.vsync = false;
    s.width = s.height = 16;  // drawing goes to framebuffers of its own size
    return create(s, error);
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem and its GL driver stay loaded for the process: reloading Mesa for
    // the next context buys nothing, and an unloaded driver leaves leak reports unreadable.
}

void GlContext::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

#ifdef __EMSCRIPTEN__
namespace {
constexpr const char* kCanvas = "#canvas";  // the page's canvas, as SDL names it
}
#endif

void GlContext::drawableSize(int& w, int& h) const {
#ifdef __EMSCRIPTEN__
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
#else
    SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
}

void GlContext::applyPixelBudget() {
#ifdef __EMSCRIPTEN__
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const DrawingBuffer want = fitDrawingBuffer(cssW, cssH, emscripten_get_device_pixel_ratio());
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    // Setting the size clears the canvas: only when it changes.
    if (w != want.width || h != want.height)
        emscripten_set_canvas_element_size(kCanvas, want.width, want.height);
#endif
}

void GlContext::windowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

void GlContext::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace cs
