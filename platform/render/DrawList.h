#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/CanvasLayout.h"

namespace cs {

class Engine;
class Light;
class MeshRenderer;
struct Material;
struct Mesh;

// A column-major 4 x 4 matrix, as backends upload it.
struct DrawMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// One instance's model and normal (3 x 3, column-major) matrices.
struct DrawInstance {
    float model[16];
    float normal[9];
};

// Renderers that share a mesh (and, when lit, a material) drawn with one instanced call:
// `count` instances from `first` in the list's instances. `items` are the renderers' indices.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // null in the shadow pass
    size_t first = 0, count = 0;
    std::vector<size_t> items;
};

// A vertex of a camera-facing quad: position, texture coordinates, colour.
struct DrawVertex {
    float x, y, z, u, v, r, g, b, a;
};

// One particle system's quads, two triangles each, in world space.
struct DrawParticles {
    bool round = false;  // soft round sprites, else plain squares
    std::vector<DrawVertex> vertices;
};

// What one frame draws, gathered from the scene with no graphics API: the camera, the lights,
// the shadow casters and lit meshes in view (nearest first, batched), the particles and the
// laid-out canvas.
struct DrawList {
    int width = 0, height = 0;
    bool haveCamera = false;
    DrawMatrix view, proj, viewProj;
    Vec3 eye;
    const Light* sun = nullptr;  // the first active directional light
    std::vector<const Light*> lamps;
    Vec3 toLight{0, 1, 0};                       // normalised; the sun's
    DrawMatrix lightViewProj;                    // the sun's shadow box
    std::vector<const MeshRenderer*> renderers;  // every drawable renderer, in scene order
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> casters, lits;
    std::vector<DrawParticles> particles;  // in view of a camera only
    std::vector<UiElement> canvas;
};

// The main camera's view and projection at a width-to-height ratio; false without a camera.
bool mainCameraMatrices(Engine& engine, float aspect, DrawMatrix& view, DrawMatrix& proj,
                        Vec3& eye);

// Builds draw lists. Keeps each mesh's bounds between frames.
class RenderFrontEnd {
public:
    static constexpr size_t kLamps = 2;  // point lights a frame takes
    // `pixelsPerPoint`: drawn pixels per window point, for the interface's touch sizes.
    DrawList build(Engine& engine, int width, int height, float pixelsPerPoint = 1);

private:
    struct Bounds {
        std::shared_ptr<Mesh> keep;  // holds the address so a new mesh never reuses the entry
        Vec3 centre;
        float radius = 0;
    };
    const Bounds& bounds(const std::shared_ptr<Mesh>& mesh);
    std::unordered_map<const Mesh*, Bounds> bounds_;
};

// Something that draws draw lists.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void submit(Engine& engine, const DrawList& list) = 0;
};

// Draws nothing; counts what it was given (tests, and runs with no GPU).
class NullRenderBackend : public RenderBackend {
public:
    void submit(Engine& engine, const DrawList& list) override;
    int frames = 0;
    size_t drawCalls = 0;  // batches of both passes
    size_t instances = 0;
    size_t particleQuads = 0;
    size_t canvasElements = 0;
};

}  // namespace cs
