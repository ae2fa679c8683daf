/*
 * Collects the scene's fixed colliders as one list of world-space vertices and triangles.
 * isStatic() picks the colliders, and a helper for each shape appends its vertices first and then
 * triangles that index them, offset by the count already there. Spheres and capsules go in as the
 * boxes that enclose them. Box triangles are turned to face outwards, while meshes keep their own
 * winding, corrected for mirroring.
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

namespace cs {
namespace {

// Corner i of a unit box has x, y and z set by bits 0, 1 and 2; each face lists its corners in
// order round its edge.
struct Face {
    Vec3 normal;
    std::array<int, 4> corners;
};
// Corner 6 has bits 1 and 2 set, so it lies at -x, +y, +z. The corner orders do not all wind the
// same way; addTriangle() settles that from the normal.
constexpr std::array<Face, 6> kFaces{{
    {{-1, 0, 0}, {0, 2, 6, 4}},
    {{1, 0, 0}, {1, 3, 7, 5}},
    {{0, -1, 0}, {0, 1, 5, 4}},
    {{0, 1, 0}, {2, 3, 7, 6}},
    {{0, 0, -1}, {0, 1, 3, 2}},
    {{0, 0, 1}, {4, 5, 7, 6}},
}};

// A zero scale on one axis flattens the shape, and addBox() divides by all three.
bool degenerate(Vec3 s) {
    return s.x == 0 || s.y == 0 || s.z == 0;
}

int addVertex(NavGeometry& g, Vec3 v) {
    g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
    return g.vertexCount() - 1;
}

// Adds a triangle whose winding makes its normal point along `outward`.
void addTriangle(NavGeometry& g, int a, int b, int c, Vec3 outward) {
    auto at = [&](int i) {
        return Vec3{g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]};
    };
    // The cross product's sign tells which way the triangle faces; swapping two corners turns it
    // round.
    Vec3 n = cross(at(b) - at(a), at(c) - at(a));
    if (dot(n, outward) < 0) std::swap(b, c);
    g.triangles.insert(g.triangles.end(), {a, b, c});
}

void addBox(NavGeometry& g, const Transform& t, Vec3 center, Vec3 size) {
    Vec3 s = t.lossyScale();
    if (degenerate(s)) return;
    Quat r = t.rotation();
    Vec3 half = size * 0.5f;
    int first = g.vertexCount();
    for (int i = 0; i < 8; ++i) {
        // For i = 5, bits 0 and 2 are set, which gives +x, -y, +z.
        Vec3 local{center.x + (i & 1 ? half.x : -half.x), center.y + (i & 2 ? half.y : -half.y),
                   center.z + (i & 4 ? half.z : -half.z)};
        addVertex(g, t.transformPoint(local));
    }
    for (const Face& f : kFaces) {
        // Normals map through the inverse scale, so a mirrored box still faces outwards.
        Vec3 outward = r * Vec3{f.normal.x / s.x, f.normal.y / s.y, f.normal.z / s.z};
        const auto& q = f.corners;
        // The four corners run round the face, so the cut from q[0] to q[2] splits it into two
        // triangles that do not overlap.
        addTriangle(g, first + q[0], first + q[1], first + q[2], outward);
        addTriangle(g, first + q[0], first + q[2], first + q[3], outward);
    }
}

void addMesh(NavGeometry& g, const Transform& t, const MeshCollider& m) {
    if (!m.vertices || !m.indices) return;
    Vec3 s = t.lossyScale();
    if (degenerate(s)) return;
    const auto& verts = *m.vertices;
    const auto& idx = *m.indices;
    int first = g.vertexCount();
    for (Vec3 v : verts) addVertex(g, t.transformPoint(v + m.center));
    // An odd number of negative scales turns triangles inside out: (-1, 1, 1) gives -1 and needs
    // the swap, while two negatives cancel.
    bool mirrored = s.x * s.y * s.z < 0;
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        // An index past this mesh's vertices would point into another collider's or beyond the
        // list.
        if (idx[i] >= verts.size() || idx[i + 1] >= verts.size() || idx[i + 2] >= verts.size())
            continue;
        int a = first + static_cast<int>(idx[i]);
        int b = first + static_cast<int>(idx[i + 1]);
        int c = first + static_cast<int>(idx[i + 2]);
        if (mirrored) std::swap(b, c);
        g.triangles.insert(g.triangles.end(), {a, b, c});
    }
}

bool isStatic(const Collider& c) {
    // Ground is an enabled, solid collider marked for navigation and attached to no physics body.
    if (!c.enabled() || c.isTrigger || !c.navigationGround || c.attachedBody()) return false;
    // An agent's own collider travels with it.
    return !c.gameObject().getComponentInParent<NavAgent>();
}

}  // namespace

NavGeometry collectStaticGeometry(Engine& engine) {
    NavGeometry g;
    for (const auto& c : engine.findObjectsOfType<Collider>(false)) {
        if (!isStatic(*c)) continue;
        const Transform& t = c->transform();
        if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
            addBox(g, t, box->center, box->size);
        } else if (auto* sphere = dynamic_cast<const SphereCollider*>(c.get())) {
            float d = 2 * sphere->radius;
            addBox(g, t, sphere->center, {d, d, d});
        } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c.get())) {
            float d = 2 * capsule->radius;
            // A capsule is never shorter than its two round ends: radius 1 with height 1 gives a
            // box 2 on each side.
            addBox(g, t, capsule->center, {d, std::max(capsule->height, d), d});
        } else if (auto* mesh = dynamic_cast<const MeshCollider*>(c.get())) {
            addMesh(g, t, *mesh);
        }
    }
    return g;
}

}  // namespace cs
