#pragma once

#include <memory>
#include <string>

union SDL_Event;

namespace cs {

class Engine;
class GlContext;

// The developer overlay on F1: frame rate, a frame-time graph and an inspector that edits the
// scene's objects through their reflected fields.
class DevOverlay {
public:
    explicit DevOverlay(GlContext& context);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // True when the overlay is showing and takes the event for itself.
    bool handleEvent(const SDL_Event& event);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // A line shown under the frame rate (a replay's frame number).
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    // Draws over the frame just rendered, into the window.
    void draw(Engine& engine, float frameSeconds);
    // Drops the overlay's GL resources; its next frame makes them again (after a lost context).
    void recreateGpuResources();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlContext& context_;
    bool visible_ = false;
    std::string caption_;
};

}  // namespace cs
