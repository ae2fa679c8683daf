/*
 * Turns the engine's current frame into an image or a PNG without a window. The first capture
 * makes the context and the renderer, and later ones reuse both. After a failed attempt renderer_
 * is still null, so the next call tries again.
 */
#include "platform/render/OffscreenRenderer.h"

#include "platform/render/GlContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"

namespace cs {

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() {
    renderer_.reset();  // its GL objects go while the context lives
    context_.reset();
}

RgbaImage OffscreenRenderer::capture(Engine& engine, int width, int height, std::string& error) {
    if (!renderer_) {
        context_ = GlContext::createOffscreen(error);
        if (!context_) return {};
        renderer_ = std::make_unique<Renderer>(*context_);
        renderer_->setRenderScale(environmentRenderScale());
    }
    return renderer_->capture(engine, width, height);
}

bool OffscreenRenderer::screenshot(Engine& engine, const std::string& path, int width, int height,
                                   std::string& error) {
    RgbaImage img = capture(engine, width, height, error);
    // Zero width is how capture reports that no context was made, and it has filled `error` by
    // then.
    if (img.width == 0) return false;
    if (!writePng(path, img)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cs
