/*
 * Turns the scene into a DrawList without touching a graphics API. RenderFrontEnd::build takes the
 * camera, collects lights, particles and renderers in one pass over the live components, sorts the
 * renderers by distance, culls them against the camera and the sun's box, and groups the rest into
 * instanced batches. The canvas comes last, since its markers are projected with the camera's
 * matrix. Mesh bounds are the one thing kept from frame to frame. NullRenderBackend consumes a
 * list by counting its contents.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace cs {
namespace {

glm::vec3 g3(Vec3 v) {
    return {v.x, v.y, v.z};
}

glm::mat4 toGlm(const DrawMatrix& d) {
    return glm::make_mat4(d.m);
}

DrawMatrix fromGlm(const glm::mat4& m) {
    DrawMatrix d;
    std::copy_n(glm::value_ptr(m), 16, d.m);
    return d;
}

// The columns are the rotated axes, each times its scale, then the position. Unrotated with scale
// 2 on x, the first column is (2, 0, 0, 0).
glm::mat4 modelMatrix(const Transform& t) {
    Vec3 p = t.position(), s = t.lossyScale();
    Quat q = t.rotation();
    Vec3 ax = q * Vec3::right() * s.x, ay = q * Vec3::up() * s.y, az = q * Vec3::forward() * s.z;
    return glm::mat4(ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, p.x, p.y, p.z,
                     1);
}

// Six planes with normals pointing inwards, taken from a view-projection matrix. They are in the
// space the matrix maps from, here the world, so spheres can be tested without transforming them.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm indexes by column; transposing makes t[i] the matrix's row i. The last row plus or
        // minus row i gives the two planes of axis i, for clip depth from -w to w.
        glm::mat4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        // With unit normals the plane test yields a true distance, comparable with a radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
    // though it is out of view, which costs a draw but never drops a visible object.
    bool sees(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Camera-facing quads of a particle system's particles, each turned by its spin.
DrawParticles particleQuads(const ParticleSystem& ps, const glm::mat4& view) {
    // The first two rows of the view's rotation are the camera's right and up axes in world space.
    glm::vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    DrawParticles out;
    out.round = ps.round;
    // Particles already in world space need no transform. Otherwise only their positions go
    // through it; their sizes do not.
    glm::mat4 m = ps.worldSpace ? glm::mat4(1) : modelMatrix(ps.transform());
    for (const auto& p : ps.particles()) {
        Color col = ps.colorOf(p);
        float s = ps.sizeOf(p) * 0.5f;
        // Half the size is folded into the sine and cosine, so r and u reach from the centre to
        // the edges: at size 2 and no spin they are the camera's axes at length 1.
        float a = glm::radians(p.spin), ca = std::cos(a) * s, sa = std::sin(a) * s;
        glm::vec3 r = right * ca + up * sa, u = up * ca - right * sa;
        glm::vec3 o = glm::vec3(m * glm::vec4(g3(p.position), 1));
        glm::vec3 corners[4] = {o - r - u, o + r - u, o + r + u, o - r + u};
        float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles sharing the diagonal from corner 0 to 2, six vertices a quad.
        for (int k : {0, 1, 2, 0, 2, 3})
            out.vertices.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1],
                                    col.r, col.g, col.b, col.a});
    }
    return out;
}

}  // namespace

// The world is left-handed, so glm's LH forms apply.
bool mainCameraMatrices(Engine& e, float aspect, DrawMatrix& view, DrawMatrix& proj, Vec3& eye) {
    // Without a camera the outputs are left untouched, so build goes on with the list's identity
    // matrices.
    auto cam = Camera::main(e);
    if (!cam) return false;
    Transform& t = cam->transform();
    eye = t.position();
    view = fromGlm(glm::lookAtLH(g3(eye), g3(eye + t.forward()), g3(t.up())));
    proj = fromGlm(glm::perspectiveLH_NO(glm::radians(cam->fieldOfViewAt(aspect)), aspect,
                                         cam->nearPlane, cam->farPlane));
    return true;
}

// A bounding sphere in the mesh's own space, worked out on first use and then served from the map.
// The centre is the middle of the vertices' box and the radius reaches the farthest vertex: points
// at x 0 and 2 give centre 1 and radius 1. A mesh with no vertices keeps radius 0.
const RenderFrontEnd::Bounds& RenderFrontEnd::bounds(const std::shared_ptr<Mesh>& mesh) {
    auto it = bounds_.find(mesh.get());
    if (it != bounds_.end()) return it->second;
    Bounds b;
    b.keep = mesh;
    if (!mesh->vertices.empty()) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const auto& v : mesh->vertices) {
            lo = glm::min(lo, g3(v.position));
            hi = glm::max(hi, g3(v.position));
        }
        glm::vec3 centre = (lo + hi) * 0.5f;
        for (const auto& v : mesh->vertices)
            b.radius = std::max(b.radius, glm::length(g3(v.position) - centre));
        b.centre = {centre.x, centre.y, centre.z};
    }
    return bounds_.emplace(mesh.get(), std::move(b)).first->second;
}

DrawList RenderFrontEnd::build(Engine& e, int w, int h, float pixelsPerPoint) {
    DrawList list;
    list.width = w, list.height = h;
    // The floor of 1 avoids dividing by zero when the window has no height.
    float aspect = float(w) / float(std::max(h, 1));
    list.haveCamera = mainCameraMatrices(e, aspect, list.view, list.proj, list.eye);
    glm::mat4 view = toGlm(list.view), proj = toGlm(list.proj);
    glm::mat4 vp = proj * view;
    list.viewProj = fromGlm(vp);
    Vec3 eye = list.eye;

    // The lights and the drawable renderers, in scene order.
    struct Item {
        const MeshRenderer* mr;
        const Bounds* b;
        glm::mat4 model;
        glm::vec3 centre;
        // The distance is squared, which is enough for sorting.
        float radius, dist;
    };
    std::vector<Item> items;
    for (const auto& c : e.liveComponents()) {
        if (auto* light = dynamic_cast<Light*>(c.get()); light && light->isActiveAndEnabled()) {
            // The first active directional light becomes the sun; point lights are taken in scene
            // order until kLamps is reached, whatever their distance.
            if (light->type == LightType::Directional && !list.sun)
                list.sun = light;
            else if (light->type == LightType::Point && list.lamps.size() < kLamps)
                list.lamps.push_back(light);
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
            // The quads are turned to face the camera, so without one there is nothing to build.
            if (list.haveCamera && ps->isActiveAndEnabled() && !ps->particles().empty())
                list.particles.push_back(particleQuads(*ps, view));
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
            if (mr->visible && mr->mesh && mr->material && mr->enabled() &&
                mr->gameObject().activeInHierarchy()) {
                const Bounds& b = bounds(mr->mesh);
                glm::mat4 m = modelMatrix(mr->transform());
                glm::mat3 basis(m);
                // The largest axis scale keeps the sphere around the mesh under uneven scaling:
                // radius 2 with scales 1, 3 and 2 becomes 6.
                float scale =
                    std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
                glm::vec3 centre(m * glm::vec4(g3(b.centre), 1));
                glm::vec3 d = centre - g3(eye);
                // Items and list.renderers grow together, so an index in a batch is valid for
                // both.
                items.push_back({mr, &b, m, centre, b.radius * scale, glm::dot(d, d)});
                list.renderers.push_back(mr);
            }
        }
    }

    // The sun's shadow map covers its shadow box; with no sun nothing casts a shadow.
    glm::mat4 lightVp(1);
    if (const Light* sun = list.sun) {
        glm::vec3 toLight = glm::normalize(g3(sun->toLight));
        list.toLight = {toLight.x, toLight.y, toLight.z};
        glm::vec3 centre = g3(sun->shadowCentre);
        // The up vector is the world's z axis, so the sun's direction must not run along it.
        glm::mat4 lightView =
            glm::lookAtLH(centre + toLight * sun->shadowDistance, centre, glm::vec3(0, 0, 1));
        glm::mat4 lightProj =
            glm::orthoLH_NO(-sun->shadowHalfWidth, sun->shadowHalfWidth, -sun->shadowHalfHeight,
                            sun->shadowHalfHeight, sun->shadowNear, sun->shadowFar);
        lightVp = lightProj * lightView;
    }
    list.lightViewProj = fromGlm(lightVp);

    // Near things first, so the depth test spares the far ones their shading.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, leaving the items in scene order. Being stable, it keeps equally distant
    // renderers in that order too.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].dist < items[b].dist; });

    // Renderers that share a mesh (and, when lit, a material) draw as one instanced call; a
    // batch keeps the place of its nearest member. Those out of view are left out.
    std::unordered_map<const void*, size_t> casterOf;
    // An ordered map, as the standard library has no hash for pairs.
    std::map<std::pair<const void*, const void*>, size_t> litOf;
    Frustum camView(vp), sunView(lightVp);
    for (size_t i : order) {
        const Item& it = items[i];
        const Material* mat = it.mr->material.get();
        const Mesh* mesh = it.mr->mesh.get();
        // Tested against the sun's box rather than the camera's view: a caster off screen can
        // still throw a shadow into it.
        if (list.sun && it.mr->castShadows && !mat->unlit && sunView.sees(it.centre, it.radius)) {
            // The index offered is that of the batch about to be added, and is stored only for a
            // new mesh. Meshes A, B, A give batch 0 two items and batch 1 one.
            auto [at, fresh] = casterOf.try_emplace(mesh, list.casters.size());
            if (fresh) list.casters.push_back({mesh, nullptr, 0, 0, {}});
            list.casters[at->second].items.push_back(i);
        }
        if (list.haveCamera && camView.sees(it.centre, it.radius)) {
            auto [at, fresh] = litOf.try_emplace({mesh, mat}, list.lits.size());
            if (fresh) list.lits.push_back({mesh, mat, 0, 0, {}});
            list.lits[at->second].items.push_back(i);
        }
    }
    // Each batch's instances lie together.
    for (auto* batches : {&list.casters, &list.lits})
        for (DrawBatch& b : *batches) {
            // Casters are laid out before lit batches: three caster instances and then two lit
            // ones start at 0 and 3. A renderer in both passes gets an instance in each.
            b.first = list.instances.size();
            b.count = b.items.size();
            for (size_t i : b.items) {
                DrawInstance inst;
                const glm::mat4& m = items[i].model;
                // The inverse transpose keeps normals perpendicular to surfaces under uneven
                // scale.
                glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m)));
                std::copy_n(glm::value_ptr(m), 16, inst.model);
                std::copy_n(glm::value_ptr(normal), 9, inst.normal);
                list.instances.push_back(inst);
            }
        }

    // The canvas, with screen markers placed by where their targets appear.
    CanvasMetrics metrics = CanvasMetrics::fit(float(w), float(h), pixelsPerPoint);
    if (list.haveCamera)
        metrics.project = [&](Vec3 p, float& x, float& y) {
            glm::vec4 c = vp * glm::vec4(g3(p), 1);
            // Keeps a point level with the eye from dividing by zero.
            float cw = std::fabs(c.w) < 1e-6f ? 1e-6f : c.w;
            // Behind the eye the division flips the point; flip it back for a direction.
            float sx = c.x / cw, sy = c.y / cw;
            if (c.w < 0) sx = -sx, sy = -sy;
            // Maps -1..1 to pixels with y pointing down: at width 800, 0 lands on 400 and 1 on
            // 800.
            x = (sx * 0.5f + 0.5f) * float(w);
            y = (0.5f - sy * 0.5f) * float(h);
            // False behind the eye, where x and y serve only as a direction.
            return c.w > 0;
        };
    list.canvas = layoutCanvas(e, metrics);
    return list;
}

// The counters add up over all frames submitted. Six vertices make one particle quad.
void NullRenderBackend::submit(Engine&, const DrawList& list) {
    ++frames;
    for (const auto* batches : {&list.casters, &list.lits})
        for (const DrawBatch& b : *batches) {
            ++drawCalls;
            instances += b.count;
        }
    for (const DrawParticles& p : list.particles) particleQuads += p.vertices.size() / 6;
    canvasElements += list.canvas.size();
}

}  // namespace cs
