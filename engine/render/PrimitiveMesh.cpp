#include "engine/render/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine::render {
namespace {

class MeshBuilder {
public:
    explicit MeshBuilder(PrimitiveMesh& mesh) : mesh_(mesh) {}
    std::uint16_t Vertex(Vector3 p, Vector3 n, float u = 0, float v = 0) {
        mesh_.vertices.push_back({p, n.Normalized(), u, v});
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }
    // Winds each triangle so that it faces along its vertices' normals. In a left-handed world a
    // triangle seen counter-clockwise from outside has cross(b - a, c - a) pointing inwards.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = mesh_.vertices;
        Vector3 n = v[a].normal + v[b].normal + v[c].normal;
        if (Dot(Cross(v[b].position - v[a].position, v[c].position - v[a].position), n) > 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    PrimitiveMesh& mesh_;
};

void BuildBox(MeshBuilder& b) {
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n = axes[axis] * s, u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            Vector3 c = n * 0.5f;
            b.Quad(b.Vertex(c - u - v, n, 0, 1), b.Vertex(c + u - v, n, 1, 1), b.Vertex(c + u + v, n, 1, 0),
                   b.Vertex(c - u + v, n, 0, 0));
        }
}

// Rings of a surface of revolution around Y: each ring is (y, radius, normal y, normal radial).
struct Ring {
    float y, r, ny, nr;
};

// Each ring has segments + 1 vertices: the last sits on the first with u = 1, so a texture wraps
// once around without running backwards across the seam.
void BuildRevolution(MeshBuilder& b, const std::vector<Ring>& rings, int segments) {
    const float bottom = rings.front().y, height = std::max(rings.back().y - bottom, 1e-6f);
    std::vector<std::uint16_t> prev;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Ring& ring = rings[i];
        std::vector<std::uint16_t> cur;
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vector3 dir{std::cos(a), 0, std::sin(a)};
            cur.push_back(b.Vertex(dir * ring.r + Vector3{0, ring.y, 0},
                                   dir * ring.nr + Vector3{0, ring.ny, 0}, static_cast<float>(s) / segments,
                                   1 - (ring.y - bottom) / height));
        }
        if (!prev.empty())
            for (int s = 0; s < segments; ++s) {
                int t = s + 1;
                if (ring.r < 1e-6f)
                    b.Triangle(prev[s], prev[t], cur[s]);
                else if (rings[i - 1].r < 1e-6f)
                    b.Triangle(prev[s], cur[t], cur[s]);
                else
                    b.Quad(prev[s], prev[t], cur[t], cur[s]);
            }
        prev = std::move(cur);
    }
}

void BuildSphereLike(MeshBuilder& b, float radius, float halfStraight, int segments, int stacks) {
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float phi = kPi * i / stacks;  // 0 at the bottom pole
        float ny = -std::cos(phi), nr = std::sin(phi);
        float y = ny * radius + (i * 2 < stacks ? -halfStraight : halfStraight);
        if (halfStraight > 0 && i * 2 == stacks) {  // the capsule's middle: a straight band
            rings.push_back({-halfStraight, radius, 0, 1});
            y = halfStraight;
        }
        rings.push_back({y, nr * radius, ny, nr});
    }
    BuildRevolution(b, rings, segments);
}

void BuildCylinder(MeshBuilder& b, int segments) {
    BuildRevolution(b, {{-1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}}, segments);
    for (float s : {-1.0f, 1.0f}) {
        Vector3 n{0, s, 0};
        std::uint16_t centre = b.Vertex({0, s, 0}, n, 0.5f, 0.5f);
        std::vector<std::uint16_t> rim;
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * i / segments;
            const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
            rim.push_back(b.Vertex({x, s, z}, n, x + 0.5f, 0.5f - z));
        }
        for (int i = 0; i < segments; ++i) b.Triangle(centre, rim[i], rim[(i + 1) % segments]);
    }
}

// Around the ring u, around the tube v; both seams doubled as the revolutions' is.
void BuildTorus(MeshBuilder& b, float ring, float tube, int segments, int sides) {
    std::vector<std::uint16_t> idx;
    const int across = sides + 1;
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        Vector3 dir{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= sides; ++j) {
            float t = 2 * kPi * j / sides;
            Vector3 n = dir * std::cos(t) + Vector3{0, std::sin(t), 0};
            idx.push_back(b.Vertex(dir * ring + n * tube, n, static_cast<float>(i) / segments,
                                   static_cast<float>(j) / sides));
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            int i2 = i + 1, j2 = j + 1;
            b.Quad(idx[i * across + j], idx[i2 * across + j], idx[i2 * across + j2], idx[i * across + j2]);
        }
}

}  // namespace

PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape) {
    PrimitiveMesh mesh;
    MeshBuilder b(mesh);
    switch (shape) {
        case PrimitiveShape::Box:
            BuildBox(b);
            break;
        case PrimitiveShape::Sphere:
            BuildSphereLike(b, 0.5f, 0, 12, 6);
            break;
        case PrimitiveShape::Capsule:
            BuildSphereLike(b, 0.5f, 0.5f, 12, 6);
            break;
        case PrimitiveShape::Cylinder:
            BuildCylinder(b, 12);
            break;
        case PrimitiveShape::Plane: {
            // One unit a side like every other shape, so a plane scaled (6, 1, 6) covers 6 x 6 m.
            Vector3 n = Vector3::Up();
            b.Quad(b.Vertex({-0.5f, 0, -0.5f}, n, 0, 1), b.Vertex({0.5f, 0, -0.5f}, n, 1, 1),
                   b.Vertex({0.5f, 0, 0.5f}, n, 1, 0), b.Vertex({-0.5f, 0, 0.5f}, n, 0, 0));
            break;
        }
        case PrimitiveShape::Torus:
            // Outer diameter one unit and the tube 0.2 thick: a ring scaled 3 fills a 3 m hoop.
            BuildTorus(b, 0.4f, 0.1f, 16, 6);
            break;
        case PrimitiveShape::Count:
            break;
    }
    for (const MeshVertex& v : mesh.vertices)
        mesh.boundingRadius = std::max(mesh.boundingRadius, v.position.Length());
    return mesh;
}

const PrimitiveMesh& GetPrimitiveMesh(PrimitiveShape shape) {
    static const auto meshes = [] {
        std::array<PrimitiveMesh, static_cast<int>(PrimitiveShape::Count)> all;
        for (int i = 0; i < static_cast<int>(PrimitiveShape::Count); ++i)
            all[i] = BuildPrimitiveMesh(static_cast<PrimitiveShape>(i));
        return all;
    }();
    return meshes[static_cast<int>(shape)];
}

}  // namespace engine::render
