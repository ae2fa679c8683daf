#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RgbaImage.h"

namespace cs {

class GlContext;

// The OpenGL backend: draws each frame's draw list (built by `RenderFrontEnd`, GL-free) through
// the main camera (shadowed, lit meshes, then particles) and the canvases on top. As an engine
// system it draws each frame into the context's window; it also renders frames off screen for
// screenshots. Headless runs never make one.
class Renderer : public EngineSystem, public RenderBackend {
public:
    explicit Renderer(GlContext& context);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SystemPhase phase() const override { return SystemPhase::Presentation; }
    void render(Engine& engine) override;
    // Draws a draw list into the window.
    void submit(Engine& engine, const DrawList& list) override;
    // Draws the current state at width x height off screen and reads it back.
    RgbaImage capture(Engine& engine, int width, int height);
    // Window pixel (y down) of a world point seen by the main camera at that size; false when
    // it is behind the camera or there is no camera.
    static bool project(Engine& engine, Vec3 world, int width, int height, float& x, float& y);
    // Releases every GL resource and makes the lasting ones again; meshes, textures and
    // pictures come back as frames use them. A browser's WebGL context that was lost comes
    // back empty, and the game draws on after this.
    void recreateGpuResources();

    int msaaSamples = 4;  // on GPUs; software rasterisers draw without

    // Share of the frame's width and height the 3D scene is drawn at, 0.25 to 1, the interface
    // always at full size over it. 0 (the default) lets the renderer choose: full size on GPUs;
    // on software rasterisers, in the window, as large as holds 60 frames a second, back up to
    // full size when it can, and half size in captures, which must not depend on the clock.
    void setRenderScale(float scale);
    float renderScale() const;
    // The scale the last window frame was drawn at.
    float sceneScale() const;
    bool softwareRasteriser() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlContext& context_;
};

}  // namespace cs
