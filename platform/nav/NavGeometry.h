#pragma once

#include <vector>

namespace cs {

class Engine;

// World-space triangles the navigation mesh is baked from. Triangles face outwards: seen from
// the side they face, their corners run clockwise (a floor's triangles run clockwise from above).
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    bool empty() const { return triangles.empty(); }
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// The scene's static geometry: every enabled, solid collider on an active object that belongs to
// no body and to no navigation agent and has not been left out of the mesh (navigationGround).
// Boxes count as their 12 triangles, meshes as given, spheres and capsules as the boxes round them.
NavGeometry collectStaticGeometry(Engine& engine);

}  // namespace cs
