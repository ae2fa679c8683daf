/*
 * Builds triangle meshes by appending to one vertex array and one index array. Helpers make the
 * pieces, flat quads, flat discs and curved grids, and the shape functions combine them. Each
 * helper offsets its indices by the number of vertices already present, so pieces can be added in
 * any order. Pieces share no vertices, which lets a cylinder's side and cap meet at a hard edge
 * with different normals.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

// Spans the parallelogram from corner o along the edges du and dv. The normal is stored as given,
// not worked out from the edges, so the caller must pass a matching unit vector.
void quad(Mesh& m, Vec3 o, Vec3 du, Vec3 dv, Vec3 n, float tu = 1, float tv = 1) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({o, n, 0, 0});
    m.vertices.push_back({o + du, n, tu, 0});
    m.vertices.push_back({o + du + dv, n, tu, tv});
    m.vertices.push_back({o + dv, n, 0, tv});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A grid of (rings + 1) x (segments + 1) vertices from `at(i, j)`, stitched into triangles.
template <class F>
void grid(Mesh& m, int rings, int segments, F at) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) m.vertices.push_back(at(i, j));
    auto row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // With 2 segments a row holds 3 vertices, so cell (1, 0) has a = 3 and b = 6 past base
            // and gives the triangles 3 6 4 and 4 6 7.
            uint32_t a = base + i * row + j, b = a + row;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
}

// A fan round a centre vertex; e1 and e2 must be perpendicular unit vectors for it to be round.
// The first rim point is repeated at the end, so j + 2 needs no wrapping: 24 segments make 26
// vertices and the last triangle is 0, 24, 25.
void disc(Mesh& m, Vec3 centre, Vec3 n, Vec3 e1, Vec3 e2, float r, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({centre, n, 0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        float a = 2 * kPi * j / segments;
        float c = std::cos(a), s = std::sin(a);
        m.vertices.push_back(
            {centre + e1 * (c * r) + e2 * (s * r), n, 0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j)
        for (uint32_t k : {0u, uint32_t(j + 1), uint32_t(j + 2)}) m.indices.push_back(base + k);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::box(Vec3 s) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = s * 0.5f;
    quad(*m, {-h.x, h.y, -h.z}, {s.x, 0, 0}, {0, 0, s.z}, {0, 1, 0});
    quad(*m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, 0, -s.z}, {0, -1, 0});
    quad(*m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, 1});
    quad(*m, {h.x, -h.y, -h.z}, {-s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1});
    quad(*m, {h.x, -h.y, h.z}, {0, 0, -s.z}, {0, s.y, 0}, {1, 0, 0});
    quad(*m, {-h.x, -h.y, -h.z}, {0, 0, s.z}, {0, s.y, 0}, {-1, 0, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::roundedBox(Vec3 s, float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = s * 0.5f;
    // Keeps the inner half-sizes from going negative: size (2, 1, 4) with radius 0.8 gets r = 0.5
    // and inner (0.5, 0, 1.5).
    float r = std::min({radius, h.x, h.y, h.z});
    Vec3 inner{h.x - r, h.y - r, h.z - r};
    // Each sphere direction is pushed out to the inner box's matching corner or edge; the
    // duplicated rows at the equator and meridians make the flat faces.
    int rings = segments * 2 + 1, around = segments * 4 + 3;
    auto angle = [](int k, int seg, int quarters) {
        // k over [0, quarters*seg + quarters - 1]: steps of a quarter-turn / seg, each quarter
        // once repeated so flat faces get their own vertices.
        int q = k / (seg + 1), t = std::min(k % (seg + 1), seg);
        (void)quarters;
        // With seg = 4, k = 4 gives q = 0, t = 4 and k = 5 gives q = 1, t = 0: both are 90
        // degrees. seg must be at least 1.
        return (q + float(t) / seg) * (kPi / 2);
    };
    grid(*m, rings, around, [&](int i, int j) {
        float theta = angle(i, segments, 2);  // 0 at +y to pi at -y
        float phi = angle(j, segments, 4);
        Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        Vec3 c{n.x >= 0 ? inner.x : -inner.x, n.y >= 0 ? inner.y : -inner.y,
               n.z >= 0 ? inner.z : -inner.z};
        // Which side of the seam this vertex belongs to decides its corner.
        if (i <= segments) c.y = inner.y;
        // The two equator rows have the same angle and n.y close to zero, so its sign cannot tell
        // them apart; the row index does.
        if (i > segments) c.y = -inner.y;
        // phi turns from +z towards +x, so quarters 0 and 1 are on the +x side and quarters 0 and
        // 3 on the +z side. With 4 segments, columns 4 and 5 share an angle but take opposite z
        // corners.
        int qj = j / (segments + 1);
        c.x = (qj == 0 || qj == 1) ? inner.x : -inner.x;
        c.z = (qj == 0 || qj == 3) ? inner.z : -inner.z;
        Vec3 p = c + n * r;
        // The texture is projected along y: p.x from -s.x / 2 to s.x / 2 becomes 0 to 1, and z
        // likewise.
        return MeshVertex{p, n, 0.5f + p.x / s.x, 0.5f + p.z / s.z};
    });
    // The poles collapse to the four corners of the top and bottom faces; fill them.
    quad(*m, {-inner.x, h.y, -inner.z}, {2 * inner.x, 0, 0}, {0, 0, 2 * inner.z}, {0, 1, 0});
    quad(*m, {-inner.x, -h.y, inner.z}, {2 * inner.x, 0, 0}, {0, 0, -2 * inner.z}, {0, -1, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinderX(float r, float w, int seg) {
    auto m = std::make_shared<Mesh>();
    grid(*m, 1, seg, [&](int i, int j) {
        float a = 2 * kPi * j / seg;
        Vec3 n{0, std::cos(a), std::sin(a)};
        // Row 0 is the -x end and row 1 the +x end. The normal has no x part, so the side shades
        // as round while the discs shade flat.
        return MeshVertex{Vec3{(i ? 0.5f : -0.5f) * w, 0, 0} + n * r, n, float(j) / seg, float(i)};
    });
    disc(*m, {w / 2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, r, seg);
    disc(*m, {-w / 2, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, r, seg);
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinderY(float r, float height, int seg) {
    auto m = std::make_shared<Mesh>();
    grid(*m, 1, seg, [&](int i, int j) {
        float a = 2 * kPi * j / seg;
        Vec3 n{std::sin(a), 0, std::cos(a)};
        return MeshVertex{Vec3{0, (i ? 0.5f : -0.5f) * height, 0} + n * r, n, float(j) / seg,
                          float(i)};
    });
    disc(*m, {0, height / 2, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, r, seg);
    disc(*m, {0, -height / 2, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, r, seg);
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float r, int rings, int seg) {
    auto m = std::make_shared<Mesh>();
    grid(*m, rings, seg, [&](int i, int j) {
        // Row 0 is the +y pole and the last row the -y pole, each a full row of vertices at one
        // spot. Column seg repeats column 0 in place but has u = 1, so the texture does not run
        // backwards across the seam.
        float theta = kPi * i / rings, phi = 2 * kPi * j / seg;
        Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        return MeshVertex{n * r, n, float(j) / seg, float(i) / rings};
    });
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(float w, float l, float tiles) {
    auto m = std::make_shared<Mesh>();
    // The v count is scaled by l / w to keep the tiles square: w = 10, l = 20 and tiles = 3 repeat
    // 3 times across and 6 along.
    quad(*m, {-w / 2, 0, -l / 2}, {w, 0, 0}, {0, 0, l}, {0, 1, 0}, tiles, tiles * l / w);
    return m;
}

// Changes the given mesh in place and returns the same pointer, so everyone sharing it sees the
// shift. Call it before the mesh is first drawn, because RenderFrontEnd caches bounds by address.
std::shared_ptr<Mesh> Mesh::moved(std::shared_ptr<Mesh> mesh, Vec3 by) {
    for (auto& v : mesh->vertices) v.position += by;
    return mesh;
}

}  // namespace cs
