#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace cs {

// An SDL window with an OpenGL 3.3 core context, or OpenGL ES 3.0 where core is missing.
// Off-screen contexts use a hidden window (SDL's offscreen driver when there is no display).
class GlContext {
public:
    struct WindowSettings {
        std::string title = "carsoccer";
        int width = 1280, height = 720;
        bool visible = true;  // false: a hidden window for off-screen work
        bool vsync = true;
    };
    // Null with `error` filled when no context can be made.
    static std::unique_ptr<GlContext> create(const WindowSettings& settings, std::string& error);
    // A hidden context for screenshots and tests; picks SDL's offscreen driver when no
    // display is reachable.
    static std::unique_ptr<GlContext> createOffscreen(std::string& error);
    // Whether a real display (X11 or Wayland) is reachable.
    static bool displayAvailable();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool gles() const { return gles_; }
    void makeCurrent();
    void swap();
    // The drawing buffer's size in pixels; the window's in its own units (CSS pixels in a
    // browser), which input and layout use.
    void drawableSize(int& w, int& h) const;
    void windowSize(int& w, int& h) const;
    // Sizes a browser canvas's drawing buffer for the page's size and device pixel ratio within
    // the pixel budget (PixelBudget.h), once a frame: a change of ratio alone shows here too.
    // Does nothing elsewhere, where SDL sizes the buffer with the window.
    void applyPixelBudget();
    void toggleFullscreen();

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
};

}  // namespace cs
