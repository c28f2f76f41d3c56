#pragma once
// Low-poly meshes of the primitive shapes scene documents use, in the sizes a level designer expects:
// box 1×1×1, sphere of diameter 1, capsule and cylinder 2 high with radius 0.5 along Y, plane 10×10
// facing up, torus with ring radius 0.5 and tube radius 0.15 around Y. The software GL driver pays for
// every vertex on one thread, so the round shapes use few segments.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine::render {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Torus, Count };

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    // Where a material's texture is read: each box face and the plane span it once; round shapes wrap
    // it once around (u) and once from bottom to top (v), with the seam's column doubled.
    float u = 0, v = 0;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside
    float boundingRadius = 0;            // around the local origin
};

PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape);
// Built once per shape.
const PrimitiveMesh& GetPrimitiveMesh(PrimitiveShape shape);

}  // namespace engine::render
