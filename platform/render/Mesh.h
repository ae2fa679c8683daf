#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace cs {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0, v = 0;
};

// Triangles made in code, in the object's local frame. Shared between renderers by pointer.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Box centred on the origin; each face maps the whole texture.
    static std::shared_ptr<Mesh> box(Vec3 size);
    // Box with rounded edges and corners of `radius`, made from a squashed sphere.
    static std::shared_ptr<Mesh> roundedBox(Vec3 size, float radius, int segments = 4);
    // Cylinder along the x axis (wheels and table legs turned on their side), capped.
    static std::shared_ptr<Mesh> cylinderX(float radius, float width, int segments = 24);
    // Cylinder along the y axis.
    static std::shared_ptr<Mesh> cylinderY(float radius, float height, int segments = 24);
    // UV sphere; u runs round the equator, v from pole to pole.
    static std::shared_ptr<Mesh> sphere(float radius, int rings = 24, int segments = 40);
    // Plane in x-z facing +y; the texture repeats `tiles` times across each side.
    static std::shared_ptr<Mesh> plane(float width, float length, float tiles = 1);

    // Shifts every vertex, for parts that sit off their object's origin.
    static std::shared_ptr<Mesh> moved(std::shared_ptr<Mesh> mesh, Vec3 by);
};

}  // namespace cs
