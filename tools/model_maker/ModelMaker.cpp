#include "tools/model_maker/ModelMaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "tools/model_maker/HeroClips.h"

namespace model_maker {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using Json = nlohmann::ordered_json;

const std::vector<std::string> kBikeRigNodes = {"Frame", "FrontWheel", "BackWheel",
                                                "Seat",  "Handlebar",  "Headlight"};
const std::vector<std::string> kHeroRigNodes = {"Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"};
const std::vector<float> kBuildingHeights = {8, 12, 16, 20, 24};

namespace {

constexpr float kPi = 3.14159265358979f;

// Walls and roof trim of the blocks, by height: brick, sandstone, concrete, pale render, glass tower.
const Color kBuildingWalls[5] = {{0.62f, 0.36f, 0.28f, 1},
                                 {0.78f, 0.7f, 0.52f, 1},
                                 {0.6f, 0.6f, 0.62f, 1},
                                 {0.86f, 0.84f, 0.78f, 1},
                                 {0.42f, 0.52f, 0.62f, 1}};
const Color kBuildingTrims[5] = {{0.35f, 0.3f, 0.28f, 1},
                                 {0.5f, 0.42f, 0.32f, 1},
                                 {0.38f, 0.38f, 0.4f, 1},
                                 {0.55f, 0.4f, 0.3f, 1},
                                 {0.25f, 0.3f, 0.36f, 1}};

struct Vertex {
    Vector3 p, n;
};

// Triangles in the game's axes (left-handed), wound counter-clockwise seen from outside.
struct Mesh {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> i;

    std::uint32_t Add(Vector3 p, Vector3 n) {
        v.push_back({p, n.Normalized()});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Winds the triangle to face along its normals: in a left-handed world, counter-clockwise from
    // outside means cross(b - a, c - a) points inwards.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 n = v[a].n + v[b].n + v[c].n;
        if (engine::Dot(engine::Cross(v[b].p - v[a].p, v[c].p - v[a].p), n) > 0) std::swap(b, c);
        i.insert(i.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// A placement for a shape: scale, then rotate, then move.
struct Place {
    Vector3 at;
    Quaternion rot;
    Vector3 size{1, 1, 1};
    Vector3 Point(Vector3 p) const { return at + rot * Vector3{p.x * size.x, p.y * size.y, p.z * size.z}; }
    Vector3 Normal(Vector3 n) const {
        return (rot * Vector3{n.x / size.x, n.y / size.y, n.z / size.z}).Normalized();
    }
};

void Box(Mesh& m, const Place& pl) {
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            const Vector3 n = axes[axis] * s, u = axes[(axis + 1) % 3] * 0.5f,
                          w = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            auto V = [&](Vector3 p) { return m.Add(pl.Point(p), pl.Normal(n)); };
            m.Quad(V(c - u - w), V(c + u - w), V(c + u + w), V(c - u + w));
        }
}

// A cylinder of diameter 1 and height 1 along Y, capped, with smooth sides.
void Cylinder(Mesh& m, const Place& pl, int segments = 10) {
    std::vector<std::uint32_t> top, bottom, sideTop, sideBottom;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 d{std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f};
        sideTop.push_back(m.Add(pl.Point(d + Vector3{0, 0.5f, 0}), pl.Normal(d)));
        sideBottom.push_back(m.Add(pl.Point(d - Vector3{0, 0.5f, 0}), pl.Normal(d)));
        top.push_back(m.Add(pl.Point(d + Vector3{0, 0.5f, 0}), pl.Normal(Vector3::Up())));
        bottom.push_back(m.Add(pl.Point(d - Vector3{0, 0.5f, 0}), pl.Normal(Vector3{0, -1, 0})));
    }
    for (int s = 0; s < segments; ++s) {
        const int t = (s + 1) % segments;
        m.Quad(sideBottom[s], sideBottom[t], sideTop[t], sideTop[s]);
        if (s >= 1 && s + 1 < segments) {
            m.Tri(top[0], top[s], top[s + 1]);
            m.Tri(bottom[0], bottom[s], bottom[s + 1]);
        }
    }
}

// A sphere of diameter 1.
void Sphere(Mesh& m, const Place& pl, int rings = 6, int segments = 10) {
    std::vector<std::vector<std::uint32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        std::vector<std::uint32_t> row;
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 d{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
            row.push_back(m.Add(pl.Point(d * 0.5f), pl.Normal(d)));
        }
        grid.push_back(row);
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            if (r > 0) m.Tri(grid[r][s], grid[r][t], grid[r + 1][t]);
            if (r + 1 < rings) m.Tri(grid[r][s], grid[r + 1][t], grid[r + 1][s]);
        }
}

// A ring around X (a tyre): `radius` to the tube's centre, `tube` its radius.
void Tyre(Mesh& m, const Place& pl, float radius, float tube, int segments = 14, int sides = 6) {
    std::vector<std::vector<std::uint32_t>> grid;
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 out{0, std::cos(a), std::sin(a)};
        std::vector<std::uint32_t> row;
        for (int k = 0; k < sides; ++k) {
            const float b = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
            const Vector3 n = out * std::cos(b) + Vector3::Right() * std::sin(b);
            row.push_back(m.Add(pl.Point(out * radius + n * tube), pl.Normal(n)));
        }
        grid.push_back(row);
    }
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const int s2 = (s + 1) % segments, k2 = (k + 1) % sides;
            m.Quad(grid[s][k], grid[s2][k], grid[s2][k2], grid[s][k2]);
        }
}

Quaternion RotX(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Right());
}
Quaternion RotZ(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Forward());
}

struct Node {
    std::string name;
    int parent = -1;
    Vector3 at;
    Quaternion rot;
    Mesh mesh;                // in the node's own space; empty for a bare rig point
    Color color{1, 1, 1, 1};  // its alpha below 1 makes the part see-through
    // Light the part gives off itself (lit windows, lamp heads); the scene's sky says how much of it
    // shows, so it glows at night and leaves the part its own colour by day. Black for none.
    Color emissive{0, 0, 0, 1};
    // A base colour picture (index into the builder's pictures, -1 for none), repeating every `tile`
    // metres across each face; the colour above tints it.
    int picture = -1;
    float tile = 1;
};

// A small square picture the generator paints, RGBA.
struct Picture {
    int size = 64;
    std::vector<std::uint8_t> rgba;
};

// An animation: per joint, its rotation (at rest times the clip's turn) at evenly spaced times.
struct Channel {
    int node;
    std::vector<float> times;
    std::vector<Quaternion> rotations;
};
struct Clip {
    std::string name;
    std::vector<Channel> channels;
};

struct Builder {
    std::vector<Node> nodes;
    bool skinned = false;  // written as one skinned mesh over the nodes rather than a mesh per node
    std::vector<Clip> clips;
    std::vector<Picture> pictures;
    void Paint(int node, Picture picture, float tile) {
        pictures.push_back(std::move(picture));
        nodes[static_cast<std::size_t>(node)].picture = static_cast<int>(pictures.size() - 1);
        nodes[static_cast<std::size_t>(node)].tile = tile;
    }
    int Add(std::string name, int parent, Vector3 at, Quaternion rot = {}, Color color = {1, 1, 1, 1}) {
        nodes.push_back({std::move(name), parent, at, rot, {}, color});
        return static_cast<int>(nodes.size() - 1);
    }
    Mesh& M(int node) { return nodes[static_cast<std::size_t>(node)].mesh; }
    void Glow(int node, Color c) { nodes[static_cast<std::size_t>(node)].emissive = c; }
};

// ---- writing glTF binaries ----

void PutF(std::vector<std::uint8_t>& b, float f) {
    std::uint8_t raw[4];
    std::memcpy(raw, &f, 4);
    b.insert(b.end(), raw, raw + 4);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Pad(std::vector<std::uint8_t>& b, std::uint8_t with = 0) {
    while (b.size() % 4) b.push_back(with);
}
float Round(float v) {  // six decimals: stable text, far below a millimetre
    return std::round(v * 1e6f) / 1e6f;
}

// The game's left-handed axes into glTF's right-handed ones: X mirrored, windings turned round.
std::vector<std::uint8_t> WriteGlb(const Builder& b) {
    Json j;
    j["asset"] = {{"version", "2.0"}, {"generator", "hr model_maker"}};
    j["scene"] = 0;
    Json roots = Json::array(), nodes = Json::array(), meshes = Json::array(), materials = Json::array(),
         accessors = Json::array(), views = Json::array();
    std::vector<std::uint8_t> bin;
    auto view = [&](std::size_t from, int target) {
        views.push_back(
            {{"buffer", 0}, {"byteOffset", from}, {"byteLength", bin.size() - from}, {"target", target}});
        return views.size() - 1;
    };
    // One primitive of a mesh: its vertices, normals and triangles in views of their own, and its
    // material. `joint` >= 0: every vertex follows that joint of the skin, wholly.
    auto primitive = [&](const Mesh& m, const Node& node, int joint) {
        // Positions as the file holds them, and their bounds (the format asks for both).
        std::size_t from = bin.size();
        Vector3 lo{Round(-m.v[0].p.x), Round(m.v[0].p.y), Round(m.v[0].p.z)}, hi = lo;
        for (const Vertex& v : m.v) {
            const Vector3 p{Round(-v.p.x), Round(v.p.y), Round(v.p.z)};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            PutF(bin, p.x), PutF(bin, p.y), PutF(bin, p.z);
        }
        const std::size_t pv = view(from, 34962);
        accessors.push_back({{"bufferView", pv},
                             {"componentType", 5126},
                             {"count", m.v.size()},
                             {"type", "VEC3"},
                             {"min", {lo.x, lo.y, lo.z}},
                             {"max", {hi.x, hi.y, hi.z}}});
        const std::size_t pa = accessors.size() - 1;
        from = bin.size();
        for (const Vertex& v : m.v) {
            const Vector3 n = Vector3{-v.n.x, v.n.y, v.n.z}.Normalized();
            PutF(bin, n.x), PutF(bin, n.y), PutF(bin, n.z);
        }
        accessors.push_back({{"bufferView", view(from, 34962)},
                             {"componentType", 5126},
                             {"count", m.v.size()},
                             {"type", "VEC3"}});
        const std::size_t na = accessors.size() - 1;
        from = bin.size();
        const bool wide = m.v.size() > 65535;
        for (std::size_t t = 0; t + 2 < m.i.size(); t += 3)
            for (std::uint32_t idx : {m.i[t], m.i[t + 2], m.i[t + 1]}) {
                if (wide) {
                    Put32(bin, idx);
                } else {
                    bin.push_back(static_cast<std::uint8_t>(idx));
                    bin.push_back(static_cast<std::uint8_t>(idx >> 8));
                }
            }
        const std::size_t iv = view(from, 34963);
        Pad(bin);
        accessors.push_back({{"bufferView", iv},
                             {"componentType", wide ? 5125 : 5123},
                             {"count", m.i.size()},
                             {"type", "SCALAR"}});
        const std::size_t ia = accessors.size() - 1;
        Json material = {
            {"name", node.name},
            {"pbrMetallicRoughness",
             {{"baseColorFactor",
               {Round(node.color.r), Round(node.color.g), Round(node.color.b), Round(node.color.a)}},
              {"metallicFactor", 0.0},
              {"roughnessFactor", 0.8}}}};
        const Color& e = node.emissive;
        if (e.r > 0 || e.g > 0 || e.b > 0) material["emissiveFactor"] = {Round(e.r), Round(e.g), Round(e.b)};
        if (node.color.a < 1) material["alphaMode"] = "BLEND";
        Json attributes = {{"POSITION", pa}, {"NORMAL", na}};
        if (node.picture >= 0) {
            // Texture coordinates projected along each vertex's main normal axis, a repeat per tile.
            from = bin.size();
            for (const Vertex& v : m.v) {
                const float ax = std::abs(v.n.x), ay = std::abs(v.n.y), az = std::abs(v.n.z);
                const float u = ax >= ay && ax >= az ? v.p.z : v.p.x;
                const float w = ay >= ax && ay >= az ? v.p.z : v.p.y;
                PutF(bin, Round(u / node.tile)), PutF(bin, Round(-w / node.tile));
            }
            accessors.push_back({{"bufferView", view(from, 34962)},
                                 {"componentType", 5126},
                                 {"count", m.v.size()},
                                 {"type", "VEC2"}});
            attributes["TEXCOORD_0"] = accessors.size() - 1;
            material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", node.picture}};
        }
        materials.push_back(std::move(material));
        if (joint >= 0) {
            from = bin.size();
            for (std::size_t v = 0; v < m.v.size(); ++v)
                bin.insert(bin.end(), {static_cast<std::uint8_t>(joint), 0, 0, 0});
            accessors.push_back({{"bufferView", view(from, 34962)},
                                 {"componentType", 5121},
                                 {"count", m.v.size()},
                                 {"type", "VEC4"}});
            attributes["JOINTS_0"] = accessors.size() - 1;
            from = bin.size();
            for (std::size_t v = 0; v < m.v.size(); ++v)
                PutF(bin, 1), PutF(bin, 0), PutF(bin, 0), PutF(bin, 0);
            accessors.push_back({{"bufferView", view(from, 34962)},
                                 {"componentType", 5126},
                                 {"count", m.v.size()},
                                 {"type", "VEC4"}});
            attributes["WEIGHTS_0"] = accessors.size() - 1;
        }
        return Json{{"attributes", attributes}, {"indices", ia}, {"material", materials.size() - 1}};
    };
    std::vector<Json> children(b.nodes.size(), Json::array());
    for (std::size_t n = 0; n < b.nodes.size(); ++n)
        if (b.nodes[n].parent >= 0)
            children[static_cast<std::size_t>(b.nodes[n].parent)].push_back(n);
        else
            roots.push_back(n);
    for (std::size_t n = 0; n < b.nodes.size(); ++n) {
        const Node& node = b.nodes[n];
        Json jn;
        jn["name"] = node.name;
        if (!children[n].empty()) jn["children"] = children[n];
        if (node.at.SqrLength() > 0)
            jn["translation"] = {Round(-node.at.x), Round(node.at.y), Round(node.at.z)};
        if (!(node.rot == Quaternion{}))
            jn["rotation"] = {Round(node.rot.x), Round(-node.rot.y), Round(-node.rot.z), Round(node.rot.w)};
        if (!node.mesh.v.empty() && !b.skinned) {
            meshes.push_back(
                {{"name", node.name}, {"primitives", Json::array({primitive(node.mesh, node, -1)})}});
            jn["mesh"] = meshes.size() - 1;
        }
        nodes.push_back(jn);
    }
    // A skinned model: every part in one mesh, in the model's space at rest, each following its own
    // node as a joint. The mesh's node is a root of its own (the format places skinned vertices by
    // their joints alone); every node is a joint, in node order.
    if (b.skinned) {
        std::vector<Vector3> at(b.nodes.size());
        std::vector<Quaternion> rot(b.nodes.size());
        for (std::size_t n = 0; n < b.nodes.size(); ++n) {
            const Node& node = b.nodes[n];
            const int p = node.parent;
            at[n] = p < 0 ? node.at
                          : at[static_cast<std::size_t>(p)] + rot[static_cast<std::size_t>(p)] * node.at;
            rot[n] = p < 0 ? node.rot : (rot[static_cast<std::size_t>(p)] * node.rot).Normalized();
        }
        Json primitives = Json::array();
        for (std::size_t n = 0; n < b.nodes.size(); ++n) {
            if (b.nodes[n].mesh.v.empty()) continue;
            Mesh placed = b.nodes[n].mesh;
            for (Vertex& v : placed.v) v.p = at[n] + rot[n] * v.p, v.n = (rot[n] * v.n).Normalized();
            primitives.push_back(primitive(placed, b.nodes[n], static_cast<int>(n)));
        }
        meshes.push_back({{"name", "Body"}, {"primitives", primitives}});
        // Inverse bind matrices: the rest placement undone, column-major, mirrored into the file's axes
        // (X negated on both sides).
        std::size_t from = bin.size();
        Json joints = Json::array();
        for (std::size_t n = 0; n < b.nodes.size(); ++n) {
            const Quaternion inv = rot[n].Inverse();
            const Vector3 t = inv * (at[n] * -1.0f);
            const Vector3 cols[3] = {inv * Vector3::Right(), inv * Vector3::Up(), inv * Vector3::Forward()};
            float m[16] = {cols[0].x, cols[0].y, cols[0].z, 0, cols[1].x, cols[1].y, cols[1].z, 0,
                           cols[2].x, cols[2].y, cols[2].z, 0, t.x,       t.y,       t.z,       1};
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    PutF(bin, Round(((r == 0) != (c == 0)) ? -m[c * 4 + r] : m[c * 4 + r]));
            joints.push_back(n);
        }
        views.push_back({{"buffer", 0}, {"byteOffset", from}, {"byteLength", bin.size() - from}});
        accessors.push_back({{"bufferView", views.size() - 1},
                             {"componentType", 5126},
                             {"count", b.nodes.size()},
                             {"type", "MAT4"}});
        j["skins"] = {{{"joints", joints}, {"inverseBindMatrices", accessors.size() - 1}}};
        nodes.push_back({{"name", "Body"}, {"mesh", meshes.size() - 1}, {"skin", 0}});
        roots.push_back(nodes.size() - 1);
    }
    // Animations: one sampler per channel, key times and rotations in views of their own.
    Json animations = Json::array();
    for (const Clip& clip : b.clips) {
        Json channels = Json::array(), samplers = Json::array();
        for (const Channel& ch : clip.channels) {
            std::size_t from = bin.size();
            for (float t : ch.times) PutF(bin, Round(t));
            views.push_back({{"buffer", 0}, {"byteOffset", from}, {"byteLength", bin.size() - from}});
            accessors.push_back({{"bufferView", views.size() - 1},
                                 {"componentType", 5126},
                                 {"count", ch.times.size()},
                                 {"type", "SCALAR"},
                                 {"min", {Round(ch.times.front())}},
                                 {"max", {Round(ch.times.back())}}});
            const std::size_t input = accessors.size() - 1;
            from = bin.size();
            for (const Quaternion& q : ch.rotations) {
                const Quaternion n = q.Normalized();
                PutF(bin, n.x), PutF(bin, -n.y), PutF(bin, -n.z), PutF(bin, n.w);  // mirrored as the nodes
            }
            views.push_back({{"buffer", 0}, {"byteOffset", from}, {"byteLength", bin.size() - from}});
            accessors.push_back({{"bufferView", views.size() - 1},
                                 {"componentType", 5126},
                                 {"count", ch.rotations.size()},
                                 {"type", "VEC4"}});
            samplers.push_back(
                {{"input", input}, {"output", accessors.size() - 1}, {"interpolation", "LINEAR"}});
            channels.push_back(
                {{"sampler", samplers.size() - 1}, {"target", {{"node", ch.node}, {"path", "rotation"}}}});
        }
        animations.push_back({{"name", clip.name}, {"channels", channels}, {"samplers", samplers}});
    }
    // The pictures, as PNG in the binary chunk; every one repeats, mip-mapped.
    if (!b.pictures.empty()) {
        Json images = Json::array(), textures = Json::array();
        for (const Picture& pic : b.pictures) {
            std::vector<std::uint8_t> png;
            stbi_write_png_to_func(
                [](void* to, void* data, int size) {
                    auto* out = static_cast<std::vector<std::uint8_t>*>(to);
                    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                                static_cast<std::uint8_t*>(data) + size);
                },
                &png, pic.size, pic.size, 4, pic.rgba.data(), pic.size * 4);
            const std::size_t from = bin.size();
            bin.insert(bin.end(), png.begin(), png.end());
            views.push_back({{"buffer", 0}, {"byteOffset", from}, {"byteLength", bin.size() - from}});
            Pad(bin);
            images.push_back({{"bufferView", views.size() - 1}, {"mimeType", "image/png"}});
            textures.push_back({{"sampler", 0}, {"source", images.size() - 1}});
        }
        j["images"] = images;
        j["textures"] = textures;
        j["samplers"] = {{{"magFilter", 9729}, {"minFilter", 9985}, {"wrapS", 10497}, {"wrapT", 10497}}};
    }
    j["scenes"] = {{{"nodes", roots}}};
    j["nodes"] = nodes;
    j["meshes"] = meshes;
    j["materials"] = materials;
    j["accessors"] = accessors;
    j["bufferViews"] = views;
    if (!animations.empty()) j["animations"] = animations;
    j["buffers"] = {{{"byteLength", bin.size()}}};
    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<std::uint8_t> out;
    Put32(out, 0x46546C67u);  // "glTF"
    Put32(out, 2);
    Put32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    Put32(out, static_cast<std::uint32_t>(text.size()));
    Put32(out, 0x4E4F534Au);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    Put32(out, static_cast<std::uint32_t>(bin.size()));
    Put32(out, 0x004E4942u);  // "BIN\0"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// ---- pictures ----

// A deterministic scatter: the same pictures every run.
struct Dice {
    std::uint32_t state;
    float Next() {  // 0..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

void Put(Picture& p, int x, int y, float light) {
    const std::uint8_t v = static_cast<std::uint8_t>(std::clamp(light, 0.0f, 1.0f) * 255.0f + 0.5f);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.size) + static_cast<std::size_t>(x)) * 4;
    p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = v;
    p.rgba[i + 3] = 255;
}

// Light greys that the material's colour tints: a tile of bricks, four courses of two bricks,
// offset every other course, with paler mortar.
Picture Bricks() {
    Picture p;
    p.rgba.resize(64 * 64 * 4);
    Dice dice{7};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int course = y / 16, shift = course % 2 ? 16 : 0;
            const bool mortar = y % 16 < 2 || (x + shift) % 32 < 2;
            const float brick = 0.82f + 0.06f * static_cast<float>(((x + shift) / 32 + course) % 3);
            Put(p, x, y, mortar ? 1.0f : brick + 0.05f * dice.Next());
        }
    return p;
}

// Asphalt grain: fine speckle around a little under white.
Picture Grain() {
    Picture p;
    p.rgba.resize(64 * 64 * 4);
    Dice dice{11};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) Put(p, x, y, 0.86f + 0.14f * dice.Next());
    return p;
}

// Paving slabs: squares with darker joints.
Picture Slabs() {
    Picture p;
    p.rgba.resize(64 * 64 * 4);
    Dice dice{5};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            Put(p, x, y, (x % 32 < 2 || y % 32 < 2) ? 0.72f : 0.93f + 0.07f * dice.Next());
    return p;
}

// ---- bikes ----
// In the bike's frame: origin at the body's centre, wheel hubs at y -0.35, z ±0.75, wheels of
// radius 0.33 (the physics wheels), so the tyres touch the ground at y -0.68.

enum class BikeStyle { Street, Sport, Chopper, Dirt };

struct BikeLook {
    Color body, rim;
    BikeStyle style;
};

const std::array<BikeLook, 10> kBikes = {{
    {{0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.2f, 0.2f, 1}, BikeStyle::Street},
    {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.6f, 0.1f, 1}, BikeStyle::Chopper},
    {{0.9f, 0.4f, 0.1f, 1}, {0.15f, 0.15f, 0.15f, 1}, BikeStyle::Dirt},
    {{0.2f, 0.6f, 0.9f, 1}, {0.85f, 0.85f, 0.9f, 1}, BikeStyle::Sport},
    {{0.9f, 0.1f, 0.4f, 1}, {0.2f, 0.2f, 0.2f, 1}, BikeStyle::Street},
    {{0.3f, 0.8f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1}, BikeStyle::Sport},
    {{0.95f, 0.85f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}, BikeStyle::Dirt},
    {{0.5f, 0.3f, 0.8f, 1}, {0.85f, 0.85f, 0.9f, 1}, BikeStyle::Chopper},
    {{0.1f, 0.8f, 0.8f, 1}, {0.15f, 0.15f, 0.15f, 1}, BikeStyle::Sport},
    {{0.75f, 0.1f, 0.1f, 1}, {0.8f, 0.6f, 0.1f, 1}, BikeStyle::Street},
}};

void Wheel(Builder& b, int root, const char* name, float z, Color rim, bool knobbly) {
    const Color tyre{0.08f, 0.08f, 0.08f, 1};
    const int w = b.Add(name, root, {0, -0.35f, z}, {}, tyre);
    Tyre(b.M(w), {}, 0.27f, knobbly ? 0.07f : 0.06f);
    const int r = b.Add(std::string(name) + "Rim", w, {}, {}, rim);
    Tyre(b.M(r), {}, 0.21f, 0.02f, 14, 4);
    Cylinder(b.M(r), {{}, RotZ(90), {0.09f, 0.12f, 0.09f}}, 8);  // the hub
    for (int s = 0; s < 3; ++s)                                  // spokes across the wheel
        Box(b.M(r), {{}, RotX(60.0f * static_cast<float>(s)), {0.02f, 0.42f, 0.025f}});
}

Builder Bike(const BikeLook& look) {
    Builder b;
    const Color dark{0.18f, 0.18f, 0.2f, 1}, chrome{0.75f, 0.75f, 0.8f, 1}, black{0.05f, 0.05f, 0.05f, 1};
    const int root = b.Add("Bike", -1, {});
    const bool sport = look.style == BikeStyle::Sport, chopper = look.style == BikeStyle::Chopper,
               dirt = look.style == BikeStyle::Dirt;
    const int frame = b.Add("Frame", root, {}, {}, dark);
    Box(b.M(frame), {{0, -0.05f, 0}, RotX(-8), {0.1f, 0.1f, 1.1f}});          // backbone
    Box(b.M(frame), {{0, -0.28f, 0.05f}, {}, {0.28f, 0.26f, 0.42f}});         // engine block
    Box(b.M(frame), {{0, -0.28f, -0.45f}, RotX(-12), {0.06f, 0.06f, 0.6f}});  // swingarm
    const int body = b.Add("Body", root, {}, {}, look.body);
    Sphere(b.M(body), {{0, 0.12f, 0.22f}, {}, {0.34f, 0.24f, 0.55f}});                 // tank
    Box(b.M(body), {{0, 0.0f, -0.6f}, RotX(12), {0.26f, 0.06f, 0.42f}});               // tail
    if (sport) Box(b.M(body), {{0, 0.12f, 0.62f}, RotX(-30), {0.46f, 0.42f, 0.12f}});  // fairing
    if (dirt || chopper)
        Box(b.M(body), {{0, -0.02f, 0.78f}, RotX(10), {0.14f, 0.03f, 0.36f}});  // front fender
    const int seat = b.Add("Seat", root, {0, 0.1f, -0.3f}, {}, black);
    Box(b.M(seat), {{0, 0, 0}, RotX(chopper ? 0 : -5), {0.28f, 0.08f, chopper ? 0.4f : 0.5f}});
    // The fork from the hub up to the steering head.
    const float forkTilt = chopper ? 35.0f : 22.0f;
    const int fork = b.Add("Fork", root, {0, -0.35f, 0.75f}, RotX(-forkTilt), chrome);
    for (float x : {-0.1f, 0.1f}) Cylinder(b.M(fork), {{x, 0.38f, 0}, {}, {0.05f, 0.76f, 0.05f}}, 6);
    const float barY = chopper ? 0.42f : sport ? 0.28f : 0.35f;
    const float barZ = chopper ? 0.45f : 0.52f;
    const int bar = b.Add("Handlebar", root, {0, barY, barZ}, {}, dark);
    Box(b.M(bar), {{0, 0, 0}, {}, {0.5f, 0.035f, 0.035f}});
    for (float x : {-0.23f, 0.23f}) Box(b.M(bar), {{x, 0, 0}, {}, {0.08f, 0.05f, 0.05f}});
    const int light = b.Add("Headlight", root, {0, sport ? 0.16f : 0.18f, sport ? 0.7f : 0.64f}, {},
                            {1.0f, 0.95f, 0.7f, 1});
    Sphere(b.M(light), {{}, {}, {0.16f, 0.14f, 0.1f}}, 4, 8);
    const int tail = b.Add("Taillight", root, {0, 0.03f, -0.82f}, {}, {0.9f, 0.05f, 0.05f, 1});
    Box(b.M(tail), {{}, {}, {0.12f, 0.05f, 0.03f}});
    const int pipe = b.Add("Exhaust", root, {0.17f, -0.32f, -0.4f}, RotX(dirt ? 70.0f : 85.0f), chrome);
    Cylinder(b.M(pipe), {{}, {}, {0.08f, 0.6f, 0.08f}}, 8);
    Wheel(b, root, "FrontWheel", 0.75f, look.rim, dirt);
    Wheel(b, root, "BackWheel", -0.75f, look.rim, dirt);
    return b;
}

// ---- heroes ----

struct HeroLook {
    Color suit, trim, skin;
    float build;  // shoulder width factor
    bool cape, mask, helmet;
};

const std::array<HeroLook, 6> kHeroes = {{
    {{0.85f, 0.1f, 0.1f, 1}, {0.1f, 0.2f, 0.7f, 1}, {0.85f, 0.1f, 0.1f, 1}, 1.0f, false, true, false},
    {{0.1f, 0.3f, 0.9f, 1}, {0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.78f, 0.62f, 1}, 1.1f, true, false, false},
    {{0.1f, 0.7f, 0.2f, 1}, {0.35f, 0.15f, 0.5f, 1}, {0.2f, 0.6f, 0.2f, 1}, 1.35f, false, false, false},
    {{0.95f, 0.75f, 0.1f, 1}, {0.75f, 0.1f, 0.1f, 1}, {0.95f, 0.75f, 0.1f, 1}, 1.05f, false, false, true},
    {{0.55f, 0.15f, 0.75f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.9f, 0.72f, 0.58f, 1}, 0.95f, true, true, false},
    {{0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.3f, 0.32f, 1}, {0.12f, 0.12f, 0.12f, 1}, 1.1f, true, true, false},
}};

// Joint angles about the body's side axis, in degrees; positive swings the far end backwards.
struct Pose {
    Vector3 hips;  // in the model's space
    float lean, armSwing, armSpread, thigh, shin;
};

constexpr Pose kStanding{{0, 0.95f, 0}, 0, 0, 8, 0, 0};
// On the bike: hips on the seat, torso forward, hands on the bar, feet on the pegs (bike frame).
constexpr Pose kRiding{{0, 0.28f, -0.32f}, 25, -84, 4, -74, 105};

Builder Hero(const HeroLook& h, const Pose& pose) {
    Builder b;
    const float w = h.build;
    const int root = b.Add("Hero", -1, {});
    const int hips = b.Add("Hips", root, pose.hips, {}, h.trim);
    Box(b.M(hips), {{0, 0.02f, 0}, {}, {0.32f * w, 0.16f, 0.2f}});
    const int torso = b.Add("Torso", hips, {0, 0.08f, 0}, RotX(pose.lean), h.suit);
    Box(b.M(torso), {{0, 0.26f, 0}, {}, {0.38f * w, 0.5f, 0.22f}});
    Box(b.M(torso), {{0, 0.3f, 0.105f}, {}, {0.14f, 0.14f, 0.02f}});  // chest emblem base
    const int emblem = b.Add("Emblem", torso, {0, 0.3f, 0.12f}, {}, h.trim);
    Box(b.M(emblem), {{}, RotZ(45), {0.1f, 0.1f, 0.02f}});
    const int head = b.Add("Head", torso, {0, 0.6f, 0}, {}, h.skin);
    Sphere(b.M(head), {{0, 0.12f, 0}, {}, {0.24f, 0.28f, 0.25f}});
    if (h.mask) {
        const int mask = b.Add("Mask", head, {0, 0.15f, 0.09f}, {}, h.trim);
        Box(b.M(mask), {{}, {}, {0.22f, 0.06f, 0.08f}});
    }
    if (h.helmet) {
        const int helmet = b.Add("Helmet", head, {0, 0.14f, -0.01f}, {}, h.trim);
        Sphere(b.M(helmet), {{}, {}, {0.28f, 0.3f, 0.29f}});
        Box(b.M(helmet), {{0, 0.0f, 0.13f}, {}, {0.2f, 0.08f, 0.05f}});  // visor
    }
    if (h.cape) {
        const int cape = b.Add("Cape", torso, {0, 0.5f, -0.13f}, RotX(pose.lean > 0 ? 30.0f : 8.0f), h.trim);
        Box(b.M(cape), {{0, -0.38f, 0}, {}, {0.44f * w, 0.8f, 0.03f}});
    }
    for (float side : {-1.0f, 1.0f}) {
        const char* arm = side < 0 ? "ArmL" : "ArmR";
        const int a = b.Add(arm, torso, {side * (0.2f * w + 0.06f), 0.48f, 0},
                            RotZ(side * pose.armSpread) * RotX(pose.armSwing), h.suit);
        Box(b.M(a), {{0, -0.28f, 0}, {}, {0.11f, 0.56f, 0.11f}});
        const int hand = b.Add(side < 0 ? "HandL" : "HandR", a, {0, -0.6f, 0}, {}, h.trim);
        Box(b.M(hand), {{}, {}, {0.12f, 0.12f, 0.12f}});
        const int leg =
            b.Add(side < 0 ? "LegL" : "LegR", hips, {side * 0.1f, -0.02f, 0}, RotX(pose.thigh), h.suit);
        Box(b.M(leg), {{0, -0.23f, 0}, {}, {0.14f, 0.46f, 0.14f}});
        const int shin = b.Add(side < 0 ? "ShinL" : "ShinR", leg, {0, -0.46f, 0}, RotX(pose.shin), h.trim);
        Box(b.M(shin), {{0, -0.22f, 0}, {}, {0.13f, 0.44f, 0.13f}});
        Box(b.M(shin), {{0, -0.45f, 0.05f}, {}, {0.14f, 0.08f, 0.24f}});  // boot
    }
    return b;
}

// The hero clips sampled 30 times a second into the model's animations, for the joints each moves.
void AddHeroClips(Builder& b) {
    for (const HeroClip& hc : HeroClips()) {
        Clip clip{hc.name, {}};
        const int keys = static_cast<int>(std::ceil(hc.duration * 30)) + 1;
        for (std::size_t n = 0; n < b.nodes.size(); ++n) {
            Channel ch{static_cast<int>(n), {}, {}};
            bool moves = false;
            for (int k = 0; k < keys; ++k) {
                const float t = hc.duration * static_cast<float>(k) / static_cast<float>(keys - 1);
                const Quaternion turn = HeroTurn(hc.name, b.nodes[n].name, t);
                moves = moves || Quaternion::Angle(turn, Quaternion{}) > 0.01f;
                ch.times.push_back(t);
                ch.rotations.push_back(b.nodes[n].rot * turn);
            }
            if (moves) clip.channels.push_back(std::move(ch));
        }
        b.clips.push_back(std::move(clip));
    }
}

// ---- vehicles and props ----

// The airliner at full size, level: 30 m long along +Z, wings 28 m across, the fin on top.
Builder Airliner() {
    Builder b;
    const Color white{0.92f, 0.93f, 0.96f, 1}, grey{0.7f, 0.72f, 0.76f, 1}, red{0.75f, 0.1f, 0.12f, 1},
        glass{0.15f, 0.2f, 0.3f, 1};
    const int root = b.Add("Airliner", -1, {});
    const int hull = b.Add("Fuselage", root, {}, {}, white);
    Cylinder(b.M(hull), {{0, 0, 0}, RotX(90), {3.6f, 24, 3.6f}}, 14);
    Sphere(b.M(hull), {{0, 0, 12}, {}, {3.6f, 3.6f, 6}}, 6, 14);      // nose
    Sphere(b.M(hull), {{0, 0.4f, -12}, {}, {3.2f, 3.0f, 9}}, 6, 14);  // tail cone
    const int wings = b.Add("Wings", root, {0, -0.8f, 1}, {}, grey);
    for (float side : {-1.0f, 1.0f}) {
        Box(b.M(wings),
            {{side * 7.5f, 0, -1.0f}, Quaternion::AngleAxis(side * 12, Vector3::Up()), {13, 0.35f, 4.5f}});
        Cylinder(b.M(wings), {{side * 6, -1.1f, 1.5f}, RotX(90), {1.4f, 3.2f, 1.4f}}, 10);  // engine
    }
    const int tail = b.Add("Tail", root, {0, 0, -13}, {}, grey);
    Box(b.M(tail), {{0, 0.2f, 0}, {}, {10, 0.25f, 2.5f}});  // tailplane
    const int fin = b.Add("Fin", root, {0, 3.5f, -13.5f}, RotX(-25), red);
    Box(b.M(fin), {{}, {}, {0.35f, 5, 3}});
    const int windows = b.Add("Windows", root, {}, {}, glass);
    for (int k = 0; k < 14; ++k)
        for (float side : {-1.0f, 1.0f})
            Box(b.M(windows),
                {{side * 1.78f, 0.6f, -8.0f + 1.4f * static_cast<float>(k)}, {}, {0.06f, 0.45f, 0.6f}});
    Box(b.M(windows), {{0, 1.1f, 14.2f}, RotX(-35), {1.6f, 0.5f, 0.2f}});  // cockpit
    return b;
}

// Fitted into the unit box, as the scenes place them: a car body scaled to its collider. Long axis +Z.
Builder Car() {
    Builder b;
    const Color paint{0.95f, 0.95f, 0.95f, 1}, glass{0.2f, 0.25f, 0.32f, 1}, tyre{0.06f, 0.06f, 0.06f, 1},
        light{1, 0.95f, 0.7f, 1};
    const int root = b.Add("Car", -1, {});
    const int body = b.Add("Body", root, {}, {}, paint);  // white: the scene's colour tints it
    Box(b.M(body), {{0, -0.12f, 0}, {}, {0.96f, 0.4f, 1}});
    Box(b.M(body), {{0, 0.26f, -0.08f}, {}, {0.84f, 0.44f, 0.55f}});  // cabin, up to the box's top
    const int glassNode = b.Add("Windows", root, {}, {}, glass);
    Box(b.M(glassNode), {{0, 0.24f, 0.2f}, RotX(-30), {0.78f, 0.26f, 0.02f}});
    Box(b.M(glassNode), {{0, 0.24f, -0.36f}, RotX(25), {0.78f, 0.24f, 0.02f}});
    for (float side : {-1.0f, 1.0f})
        Box(b.M(glassNode), {{side * 0.425f, 0.24f, -0.08f}, {}, {0.02f, 0.22f, 0.48f}});
    const int wheels = b.Add("Wheels", root, {}, {}, tyre);
    for (float x : {-0.42f, 0.42f})
        for (float z : {-0.32f, 0.32f})
            Cylinder(b.M(wheels), {{x, -0.32f, z}, RotZ(90), {0.36f, 0.14f, 0.24f}}, 10);
    const int lamps = b.Add("Lights", root, {}, {}, light);
    for (float x : {-0.33f, 0.33f}) Box(b.M(lamps), {{x, -0.04f, 0.5f}, {}, {0.18f, 0.08f, 0.02f}});
    return b;
}

// A goods wagon in the unit box, its length along X (the train runs sideways across the road): a
// boxcar with ribbed sides on two bogies.
Builder Wagon() {
    Builder b;
    const Color paint{0.95f, 0.95f, 0.95f, 1}, dark{0.12f, 0.12f, 0.13f, 1}, trim{0.5f, 0.5f, 0.5f, 1};
    const int root = b.Add("Wagon", -1, {});
    const int body = b.Add("Body", root, {}, {}, paint);
    Box(b.M(body), {{0, 0.08f, 0}, {}, {0.96f, 0.78f, 0.98f}});
    const int ribs = b.Add("Ribs", root, {}, {}, trim);
    for (int k = 0; k < 7; ++k)
        for (float side : {-1.0f, 1.0f})
            Box(b.M(ribs),
                {{-0.42f + 0.14f * static_cast<float>(k), 0.08f, side * 0.495f}, {}, {0.02f, 0.76f, 0.02f}});
    const int bogies = b.Add("Bogies", root, {}, {}, dark);
    for (float x : {-0.32f, 0.32f}) Box(b.M(bogies), {{x, -0.39f, 0}, {}, {0.22f, 0.2f, 0.8f}});
    return b;
}

// A suitcase of cash in the unit box: a case with a handle and two straps.
Builder Suitcase() {
    Builder b;
    const Color leather{0.95f, 0.95f, 0.95f, 1}, strap{0.2f, 0.12f, 0.05f, 1}, metal{0.85f, 0.75f, 0.3f, 1};
    const int root = b.Add("Suitcase", -1, {});
    const int body = b.Add("Case", root, {}, {}, leather);
    Box(b.M(body), {{0, -0.08f, 0}, {}, {0.96f, 0.8f, 0.96f}});
    const int straps = b.Add("Straps", root, {}, {}, strap);
    for (float x : {-0.25f, 0.25f}) Box(b.M(straps), {{x, -0.08f, 0}, {}, {0.08f, 0.82f, 0.98f}});
    const int handle = b.Add("Handle", root, {}, {}, metal);
    Box(b.M(handle), {{0, 0.4f, 0}, {}, {0.4f, 0.1f, 0.12f}});
    return b;
}

// The city's street at full size, in metres: 160 m of asphalt across and 3.2 km along +Z (centred
// on the origin), a 16 m carriageway along the middle with solid edge lines, a dashed centre line
// and kerbs, and a lighter pavement either side. Flat: pavement and paint lie a few millimetres above
// the asphalt (and below the start stage's pad, 1 cm above the road).
Builder Road() {
    Builder b;
    const Color asphalt{0.22f, 0.22f, 0.24f, 1}, paint{0.92f, 0.92f, 0.88f, 1},
        pavement{0.48f, 0.47f, 0.45f, 1}, yellow{0.95f, 0.78f, 0.15f, 1};
    const float length = 3200;
    const int root = b.Add("Road", -1, {});
    const int ground = b.Add("Asphalt", root, {}, {}, asphalt);
    Box(b.M(ground), {{0, -0.005f, 0}, {}, {160, 0.01f, length}});
    b.Paint(ground, Grain(), 3.0f);
    const int walk = b.Add("Pavement", root, {}, {}, pavement);
    for (float side : {-1.0f, 1.0f}) Box(b.M(walk), {{side * 11, 0.001f, 0}, {}, {5, 0.01f, length}});
    b.Paint(walk, Slabs(), 2.0f);
    // Kerbs along the carriageway's edges: a low concrete step between the road and the pavement
    // (low enough that a bike crossing it on the flat ground does not visibly sink).
    const int kerbs = b.Add("Kerbs", root, {}, {}, {0.68f, 0.67f, 0.64f, 1});
    for (float side : {-1.0f, 1.0f}) Box(b.M(kerbs), {{side * 8.35f, 0.03f, 0}, {}, {0.3f, 0.06f, length}});
    const int lines = b.Add("EdgeLines", root, {}, {}, paint);
    for (float side : {-1.0f, 1.0f}) Box(b.M(lines), {{side * 7.8f, 0.003f, 0}, {}, {0.2f, 0.01f, length}});
    const int dashes = b.Add("CentreLine", root, {}, {}, yellow);
    for (float z = -length / 2 + 3; z < length / 2; z += 12)
        Box(b.M(dashes), {{0, 0.003f, z}, {}, {0.18f, 0.01f, 6}});
    return b;
}

// ---- the city ----

// One flat rectangle facing along `n`, centred on `c`, `u` and `w` its half sides.
void Panel(Mesh& m, Vector3 c, Vector3 n, Vector3 u, Vector3 w) {
    m.Quad(m.Add(c - u - w, n), m.Add(c + u - w, n), m.Add(c + u + w, n), m.Add(c - u + w, n));
}

// A city block at full size, `height` metres tall on an 18 × 24 m footprint, its origin at the
// middle of the box (as its collider's). Floors are 4 m; every face has a row of windows per floor,
// some of them lit at night, a wider shop front on the ground floor, a ledge round the roof and a
// plant room on the taller ones.
Builder Building(float height, Color wall, Color trim) {
    Builder b;
    const Vector3 size{18, height, 24};
    const Color glass{0.16f, 0.2f, 0.27f, 1}, warm{1.0f, 0.82f, 0.45f, 1};
    const int root = b.Add("Building", -1, {});
    const int body = b.Add("Walls", root, {}, {}, wall);
    Box(b.M(body), {{}, {}, size});
    b.Paint(body, Bricks(), 2.0f);
    const int ledge = b.Add("Ledge", root, {0, height / 2, 0}, {}, trim);
    Box(b.M(ledge), {{0, -0.25f, 0}, {}, {size.x + 0.4f, 0.5f, size.z + 0.4f}});
    // A plant room on the taller blocks, low enough to keep the model within a tenth of its collider.
    if (height >= 16) Box(b.M(ledge), {{3, 0.6f, -4}, {}, {5, 1.2f, 6}});
    const int dark = b.Add("Windows", root, {}, {}, glass);
    const int lit = b.Add("LitWindows", root, {}, {}, glass);
    b.Glow(lit, warm);
    const int floors = std::max(1, static_cast<int>(height / 4));
    int count = 0;
    // The four faces: outward normal, the face's horizontal axis and its width.
    const struct {
        Vector3 n, along;
        float width;
    } faces[4] = {{Vector3::Right(), Vector3::Forward(), size.z},
                  {Vector3{-1, 0, 0}, Vector3::Forward(), size.z},
                  {Vector3::Forward(), Vector3::Right(), size.x},
                  {Vector3{0, 0, -1}, Vector3::Right(), size.x}};
    for (const auto& f : faces) {
        const float out = engine::Dot(f.n, Vector3{size.x, 0, size.z}) * 0.5f;
        const Vector3 face = f.n * (std::abs(out) + 0.02f);
        const int across = static_cast<int>(f.width / 3);
        for (int floor = 0; floor < floors; ++floor) {
            const float y = -height / 2 + 4.0f * static_cast<float>(floor) + 2.2f;
            if (floor == 0) {  // the shop front: one wide pane, lit
                Panel(b.M(lit), face + Vector3{0, y - 0.4f, 0}, f.n, f.along * (f.width * 0.35f),
                      Vector3::Up() * 1.2f);
                continue;
            }
            for (int k = 0; k < across; ++k) {
                const float along = -f.width / 2 + 3.0f * (static_cast<float>(k) + 0.5f) +
                                    (f.width - 3.0f * static_cast<float>(across)) / 2;
                // Roughly two in five lit, the same ones every time.
                const bool on = (count++ * 7 + floor * 3) % 5 < 2;
                Panel(b.M(on ? lit : dark), face + f.along * along + Vector3{0, y, 0}, f.n, f.along * 0.8f,
                      Vector3::Up() * 1.0f);
            }
        }
    }
    return b;
}

// A street lamp, its origin at the foot of the pole: a 6 m pole, an arm reaching 1.6 m along +X
// (the scenes turn it to hang over the road) and a lamp head that glows at night (rig node `Light`).
Builder StreetLamp() {
    Builder b;
    const Color metal{0.25f, 0.27f, 0.3f, 1}, lamp{0.95f, 0.92f, 0.8f, 1};
    const int root = b.Add("StreetLamp", -1, {});
    const int pole = b.Add("Pole", root, {}, {}, metal);
    Cylinder(b.M(pole), {{0, 3, 0}, {}, {0.16f, 6, 0.16f}}, 8);
    Cylinder(b.M(pole), {{0, 0.2f, 0}, {}, {0.34f, 0.4f, 0.34f}}, 8);  // the base
    Box(b.M(pole), {{0.8f, 5.9f, 0}, RotZ(-6), {1.7f, 0.1f, 0.12f}});  // the arm
    const int head = b.Add("Light", root, {1.6f, 5.75f, 0}, {}, lamp);
    b.Glow(head, {1.0f, 0.9f, 0.6f, 1});
    Box(b.M(head), {{}, {}, {0.6f, 0.12f, 0.3f}});
    return b;
}

// A tree, its origin at the foot of the trunk: a 2.4 m trunk (its collider's size) under a crown of
// three lumps, about 6 m tall.
Builder Tree(Color leaves) {
    Builder b;
    const Color bark{0.38f, 0.26f, 0.16f, 1};
    const Color light{leaves.r * 1.25f, leaves.g * 1.2f, leaves.b * 1.1f, 1};
    const int root = b.Add("Tree", -1, {});
    const int trunk = b.Add("Trunk", root, {}, {}, bark);
    Cylinder(b.M(trunk), {{0, 1.2f, 0}, {}, {0.4f, 2.4f, 0.4f}}, 7);
    const int crown = b.Add("Crown", root, {0, 2.4f, 0}, {}, leaves);
    Sphere(b.M(crown), {{0, 1.6f, 0}, {}, {3.4f, 3.2f, 3.4f}}, 5, 8);
    const int top = b.Add("CrownTop", root, {0, 2.4f, 0}, {}, light);
    Sphere(b.M(top), {{0.5f, 2.7f, 0.3f}, {}, {2.2f, 2.0f, 2.2f}}, 4, 7);
    Sphere(b.M(top), {{-0.7f, 1.9f, -0.4f}, {}, {1.8f, 1.7f, 1.8f}}, 4, 7);
    return b;
}

// The stunt ramp in the unit box (the scene scales it to its collider): a steel deck with yellow
// chevrons pointing up the slope (+Z) and dark side rails.
Builder Ramp() {
    Builder b;
    const Color steel{0.42f, 0.44f, 0.48f, 1}, yellow{0.98f, 0.8f, 0.1f, 1}, dark{0.12f, 0.12f, 0.14f, 1};
    const int root = b.Add("Ramp", -1, {});
    const int deck = b.Add("Deck", root, {}, {}, steel);
    Box(b.M(deck), {{0, 0, 0}, {}, {0.9f, 1, 1}});
    const int stripes = b.Add("Chevrons", root, {}, {}, yellow);
    for (int k = 0; k < 4; ++k) {
        const float z = -0.35f + 0.22f * static_cast<float>(k);
        for (float side : {-1.0f, 1.0f})
            Box(b.M(stripes), {{side * 0.2f, 0.5f, z},
                               Quaternion::AngleAxis(side * -40.0f, Vector3::Up()),
                               {0.42f, 0.04f, 0.05f}});
    }
    const int rails = b.Add("Rails", root, {}, {}, dark);
    for (float side : {-1.0f, 1.0f}) Box(b.M(rails), {{side * 0.475f, 0.01f, 0}, {}, {0.05f, 1.02f, 1}});
    return b;
}

// A ring to ride through at full size: a hoop 3 m across in the XY plane (it faces along ±Z, the way
// the bike comes), gold, glowing a little at night, with four red marks round it.
Builder Ring() {
    Builder b;
    const Color gold{1.0f, 0.78f, 0.12f, 1}, red{0.9f, 0.12f, 0.1f, 1};
    const int root = b.Add("Ring", -1, {});
    const int hoop = b.Add("Hoop", root, {}, {}, gold);
    b.Glow(hoop, {0.5f, 0.35f, 0.05f, 1});
    // A tyre turns about X: a quarter turn about Y puts its axis along Z.
    Tyre(b.M(hoop), {{}, Quaternion::AngleAxis(90, Vector3::Up())}, 1.35f, 0.15f, 24, 6);
    const int marks = b.Add("Marks", root, {}, {}, red);
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 2 * static_cast<float>(k) + kPi / 4;
        Box(b.M(marks), {{std::cos(a) * 1.35f, std::sin(a) * 1.35f, 0},
                         RotZ(45.0f + 90.0f * static_cast<float>(k)),
                         {0.34f, 0.12f, 0.3f}});
    }
    return b;
}

// Light on the ground, for a scene to draw see-through and unlit: a bright disc 6 m across inside a
// fainter ring out to 10 m, flat at the origin, facing up.
Builder LightPool() {
    Builder b;
    const int root = b.Add("LightPool", -1, {});
    auto ring = [&](int node, float inner, float outer) {
        Mesh& m = b.M(node);
        const int segments = 20;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * static_cast<float>(s) / segments,
                        a1 = 2 * kPi * static_cast<float>(s + 1) / segments;
            const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            const std::uint32_t p = m.Add(d0 * outer, Vector3::Up()), q = m.Add(d1 * outer, Vector3::Up());
            if (inner <= 0) {
                m.Tri(m.Add({}, Vector3::Up()), p, q);
            } else {
                m.Quad(m.Add(d0 * inner, Vector3::Up()), p, q, m.Add(d1 * inner, Vector3::Up()));
            }
        }
    };
    const int core = b.Add("Core", root, {}, {}, {1.0f, 0.86f, 0.55f, 1});
    ring(core, 0, 3);
    const int halo = b.Add("Halo", root, {}, {}, {1.0f, 0.8f, 0.45f, 0.45f});
    ring(halo, 3, 5);
    return b;
}

// A coin 0.6 m across, its face toward ±Z: a gold disc with a raised rim and a star.
Builder Coin() {
    Builder b;
    const Color gold{1.0f, 0.8f, 0.15f, 1}, rim{0.85f, 0.6f, 0.08f, 1};
    const int root = b.Add("Coin", -1, {});
    const int disc = b.Add("Face", root, {}, {}, gold);
    b.Glow(disc, {0.35f, 0.25f, 0.02f, 1});
    Cylinder(b.M(disc), {{}, RotX(90), {0.6f, 0.08f, 0.6f}}, 14);
    const int edge = b.Add("Rim", root, {}, {}, rim);
    Tyre(b.M(edge), {{}, Quaternion::AngleAxis(90, Vector3::Up())}, 0.28f, 0.03f, 14, 4);
    for (int k = 0; k < 5; ++k)  // the star: five points out from the middle on each face
        for (float side : {-1.0f, 1.0f})
            Box(b.M(edge), {{std::sin(kPi * 0.4f * static_cast<float>(k)) * 0.08f,
                             std::cos(kPi * 0.4f * static_cast<float>(k)) * 0.08f, side * 0.045f},
                            RotZ(-72.0f * static_cast<float>(k)),
                            {0.05f, 0.17f, 0.02f}});
    return b;
}

// A pickup that sparkles where a ring was taken: a gold five-pointed star 1 m across, glowing.
Builder Pickup() {
    Builder b;
    const Color gold{1.0f, 0.88f, 0.3f, 1};
    const int root = b.Add("Pickup", -1, {});
    const int star = b.Add("Star", root, {}, {}, gold);
    b.Glow(star, {0.6f, 0.5f, 0.15f, 1});
    Sphere(b.M(star), {{}, {}, {0.36f, 0.36f, 0.2f}}, 4, 8);
    for (int k = 0; k < 5; ++k)
        Box(b.M(star), {{std::sin(kPi * 0.4f * static_cast<float>(k)) * 0.28f,
                         std::cos(kPi * 0.4f * static_cast<float>(k)) * 0.28f, 0},
                        RotZ(-72.0f * static_cast<float>(k)),
                        {0.16f, 0.44f, 0.12f}});
    return b;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Files() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (std::size_t i = 0; i < kBikes.size(); ++i)
        files.emplace_back("Bike" + std::to_string(i + 1) + ".glb", WriteGlb(Bike(kBikes[i])));
    for (std::size_t i = 0; i < kHeroes.size(); ++i) {
        Builder standing = Hero(kHeroes[i], kStanding), riding = Hero(kHeroes[i], kRiding);
        AddHeroClips(standing);
        AddHeroClips(riding);
        standing.skinned = riding.skinned = true;
        files.emplace_back("Hero" + std::to_string(i + 1) + ".glb", WriteGlb(standing));
        files.emplace_back("Rider" + std::to_string(i + 1) + ".glb", WriteGlb(riding));
    }
    files.emplace_back("Airliner.glb", WriteGlb(Airliner()));
    files.emplace_back("Car.glb", WriteGlb(Car()));
    files.emplace_back("Wagon.glb", WriteGlb(Wagon()));
    files.emplace_back("Suitcase.glb", WriteGlb(Suitcase()));
    files.emplace_back("Road.glb", WriteGlb(Road()));
    for (std::size_t i = 0; i < kBuildingHeights.size(); ++i)
        files.emplace_back("Building" + std::to_string(static_cast<int>(kBuildingHeights[i])) + ".glb",
                           WriteGlb(Building(kBuildingHeights[i], kBuildingWalls[i], kBuildingTrims[i])));
    files.emplace_back("StreetLamp.glb", WriteGlb(StreetLamp()));
    files.emplace_back("Tree.glb", WriteGlb(Tree({0.2f, 0.45f, 0.18f, 1})));
    files.emplace_back("Ramp.glb", WriteGlb(Ramp()));
    files.emplace_back("Ring.glb", WriteGlb(Ring()));
    files.emplace_back("Coin.glb", WriteGlb(Coin()));
    files.emplace_back("LightPool.glb", WriteGlb(LightPool()));
    files.emplace_back("Pickup.glb", WriteGlb(Pickup()));
    return files;
}

}  // namespace model_maker
