#pragma once

#include <memory>
#include <string>

#include "platform/ui/RgbaImage.h"

namespace cs {

class Engine;
class GlContext;
class Renderer;

// Renders frames with no window: makes a hidden GL context and a renderer on first use.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The current frame; an empty image with `error` filled when no context can be made.
    RgbaImage capture(Engine& engine, int width, int height, std::string& error);
    // Captures and writes a PNG; false with `error` filled on failure.
    bool screenshot(Engine& engine, const std::string& path, int width, int height,
                    std::string& error);

private:
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace cs
