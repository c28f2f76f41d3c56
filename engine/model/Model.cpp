/*
 * Turns the bytes of a glTF binary into a Model and samples poses from it. ReadGlb parses the
 * bytes, walks the node tree and reads a mesh when a node first names it; it then finishes normals
 * and bounds, and reads clips and skins last, because both need the map from file nodes to model
 * nodes that the walk fills. Reader carries the parsed file and the reason of the first failure,
 * which ends the whole load. Positions, rotations, translation keys and bind matrices are mirrored
 * in X as they are read, so a new kind of spatial data has to be mirrored too.
 */
#include "engine/model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/media/Texture.h"
#include "engine/model/Gltf.h"

namespace engine {

namespace {

// Checked before parsing, which also keeps the size well inside the unsigned the parser takes.
constexpr std::size_t kMaxBytes = 32u << 20;  // far above any model the game ships
// Counted per mesh, over its primitives together. An accessor may hold three times as many
// elements, which leaves room for index lists.
constexpr std::size_t kMaxVertices = 1u << 20;
// Counted over all nodes in the file, including those outside the chosen scene.
constexpr std::size_t kMaxNodes = 4096;
constexpr std::size_t kMaxKeys = 1u << 20;  // every channel of every clip together
// Metres: a city is a few kilometres across, so anything beyond this is a broken file, and keeping to
// it keeps every sum of placements finite.
constexpr float kMaxCoordinate = 1e5f;
// A plain factor, not metres; it bounds both the nodes' rest scales and the scale keys.
constexpr float kMaxScale = 1e4f;
// The error text in TextureOf spells this number out, so the two change together.
constexpr int kMaxTextureSide = 2048;  // a phone's model textures are a few hundred pixels a side

bool InRange(Vector3 v, float limit) {
    // Written as "inside the limit" so that NaN, which fails every comparison, counts as out of
    // range.
    return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

// A colour factor from the file, held to 0..1 (a hostile file's NaN or 1e30 would blacken or blow
// out every pixel the part covers).
float Unit(double v) {
    // The finite test comes first because clamp hands a NaN straight back. So 1.7 gives 1 and -0.2
    // gives 0, while an infinity gives 0 rather than 1.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f;
}

// Mirrors X: glTF's right-handed axes into the game's left-handed ones.
Vector3 Mirror(Vector3 v) {
    return {-v.x, v.y, v.z};
}
Quaternion Mirror(Quaternion q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The negated test also catches a NaN length. A quaternion too short or too large to normalise
    // becomes the default one, so no division by zero or infinity follows.
    if (!(len > 1e-6f) || !std::isfinite(len)) return {};
    // Mirroring X keeps the turn about X and reverses those about Y and Z: a quarter turn about Y,
    // (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
    return {q.x / len, -q.y / len, -q.z / len, q.w / len};
}

// Reads checked pieces out of the parsed file. It keeps a reference to that file, which must
// outlive it. The bool methods return false with the reason in error; their output may be half
// filled by then, so callers drop it.
struct Reader {
    const tinygltf::Model& g;
    // Empty until something fails. It leaves out the model's name, which ReadGlb puts in front.
    std::string error;
    // The file's textures as the model's, decoded the first time a material names one.
    std::vector<int> textureSlot;
    // ReadGlb points this at the model's own list, so a decoded picture lands there directly. It
    // must be set before TextureOf is called.
    std::vector<std::shared_ptr<const Texture>>* textures = nullptr;

    // The model's texture for the file's texture `index` (-1 for none), decoding its picture from the
    // file's own bytes. A picture outside the file (a separate image file) is not read: the part is
    // drawn in its colours. A damaged picture is an error.
    int TextureOf(int index) {
        // A texture number outside the file's list counts as no texture, not as an error.
        if (index < 0 || index >= static_cast<int>(g.textures.size())) return -1;
        // -2 means not looked at yet, -1 looked at and without a picture, and 0 or more is a place
        // in the model's list. Resizing fills new entries only, so later calls keep the earlier
        // answers.
        textureSlot.resize(g.textures.size(), -2);
        int& slot = textureSlot[static_cast<std::size_t>(index)];
        if (slot != -2) return slot;
        // Set before the checks, so that every early return below leaves "no picture" behind and
        // the texture is not tried again.
        slot = -1;
        const int source = g.textures[static_cast<std::size_t>(index)].source;
        if (source < 0 || source >= static_cast<int>(g.images.size())) return slot;
        const tinygltf::Image& img = g.images[static_cast<std::size_t>(source)];
        if (img.bufferView < 0) return slot;
        if (img.bufferView >= static_cast<int>(g.bufferViews.size())) {
            error = "image " + std::to_string(source) + " has no buffer view";
            return slot;
        }
        const tinygltf::BufferView& v = g.bufferViews[static_cast<std::size_t>(img.bufferView)];
        // The offset is tested before it is subtracted, so the remainder cannot wrap below zero:
        // in a buffer of 100 bytes an offset of 40 leaves at most 60 for the picture.
        if (v.buffer < 0 || v.buffer >= static_cast<int>(g.buffers.size()) ||
            v.byteOffset > g.buffers[static_cast<std::size_t>(v.buffer)].data.size() ||
            v.byteLength > g.buffers[static_cast<std::size_t>(v.buffer)].data.size() - v.byteOffset) {
            error = "image " + std::to_string(source) + " runs past the end of its buffer";
            return slot;
        }
        const std::uint8_t* bytes = g.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset;
        auto picture = DecodePicture(std::span<const std::uint8_t>(bytes, v.byteLength),
                                     "image " + std::to_string(source));
        if (!picture) {
            error = picture.error();
            return slot;
        }
        // The sides are known only after decoding, so this limit keeps large pictures out of the
        // model but does not spare the decoding.
        if (picture->width > kMaxTextureSide || picture->height > kMaxTextureSide) {
            error = "image " + std::to_string(source) + " is larger than 2048 pixels a side";
            return slot;
        }
        // The size before the push is the new picture's place. Slots belong to textures, not
        // images, so two textures naming one image are decoded separately and count as different.
        slot = static_cast<int>(textures->size());
        textures->push_back(std::make_shared<const Texture>(std::move(*picture)));
        return slot;
    }

    // The bytes of an accessor's elements, checked against its view and buffer. Returns null and sets
    // error when anything is out of range.
    const std::uint8_t* Elements(int accessorIndex, int wantType, std::size_t& count, std::size_t& stride,
                                 int& componentType) {
        // Accessor, view and buffer are checked in that order, since each names the next by index.
        if (accessorIndex < 0 || accessorIndex >= static_cast<int>(g.accessors.size())) {
            error = "accessor " + std::to_string(accessorIndex) + " does not exist";
            return nullptr;
        }
        const tinygltf::Accessor& a = g.accessors[accessorIndex];
        // A sparse accessor keeps replacement values elsewhere; they are not read here, so taking
        // its base bytes alone would give wrong data.
        if (a.type != wantType || a.sparse.isSparse) {
            error = "accessor " + std::to_string(accessorIndex) + " is not of the expected kind";
            return nullptr;
        }
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size())) {
            error = "accessor " + std::to_string(accessorIndex) + " has no buffer view";
            return nullptr;
        }
        const tinygltf::BufferView& v = g.bufferViews[a.bufferView];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(g.buffers.size())) {
            error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
            return nullptr;
        }
        const std::vector<unsigned char>& data = g.buffers[v.buffer].data;
        const int componentSize =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (componentSize <= 0 || components <= 0) {
            error = "accessor " + std::to_string(accessorIndex) + " has an unknown component type";
            return nullptr;
        }
        const std::size_t element =
            static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
        // A stride of zero means the elements are tightly packed, so the element's own size is
        // used.
        stride = v.byteStride ? v.byteStride : element;
        count = a.count;
        // A stride shorter than an element would make neighbours share bytes. The count is bounded
        // here, before it is multiplied below.
        if (stride < element || count > kMaxVertices * 3) {
            error = "accessor " + std::to_string(accessorIndex) + " is too large or overlaps itself";
            return nullptr;
        }
        const std::size_t start = v.byteOffset + a.byteOffset;
        // The last element needs its own bytes but no padding after them: 3 elements of 12 bytes
        // at stride 16 need 2 * 16 + 12 = 44 bytes, not 48.
        const std::size_t need = count == 0 ? 0 : (count - 1) * stride + element;
        // The elements must fit in the view and the view in the buffer; the callers then read by
        // count and stride without further bounds checks.
        if (a.byteOffset + need > v.byteLength || v.byteOffset + v.byteLength > data.size() ||
            start > data.size()) {
            error = "accessor " + std::to_string(accessorIndex) + " runs past the end of its buffer";
            return nullptr;
        }
        componentType = a.componentType;
        return data.data() + start;
    }

    // Copies an accessor into a tightly packed list of count * width floats, whatever its stride.
    // The type and width passed in must agree, as with VEC3 and 3, because Elements checks the
    // type while the loop trusts the width.
    bool Floats(int accessor, int type, int width, std::vector<float>& out) {
        std::size_t count = 0, stride = 0;
        int ct = 0;
        const std::uint8_t* p = Elements(accessor, type, count, stride, ct);
        if (!p) return false;
        out.resize(count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < width; ++k) {
                float f = 0;
                if (ct == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                    // Copied bytewise because the file's offsets need not be aligned for a float.
                    std::memcpy(&f, p + i * stride + static_cast<std::size_t>(k) * 4, 4);
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    // Unsigned integers are read as fractions of their largest value: a byte of 51
                    // gives 0.2 and 255 gives 1. Shorts are divided by 65535 in the same way.
                    f = p[i * stride + static_cast<std::size_t>(k)] / 255.0f;
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    std::uint16_t u;
                    std::memcpy(&u, p + i * stride + static_cast<std::size_t>(k) * 2, 2);
                    f = u / 65535.0f;
                } else {
                    error = "accessor " + std::to_string(accessor) + " has components of an unexpected type";
                    return false;
                }
                // Refusing NaN and infinity here lets later code compare and add these values
                // without testing them again.
                if (!std::isfinite(f)) {
                    error = "accessor " + std::to_string(accessor) + " holds a value that is not a number";
                    return false;
                }
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(k)] = f;
            }
        return true;
    }

    // Whole numbers of an accessor (joint indices), unsigned bytes or shorts, `width` per element.
    bool Integers(int accessor, int type, int width, std::vector<std::uint32_t>& out) {
        std::size_t count = 0, stride = 0;
        int ct = 0;
        const std::uint8_t* p = Elements(accessor, type, count, stride, ct);
        if (!p) return false;
        out.resize(count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < width; ++k) {
                std::uint32_t v = 0;
                if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    // Taken as it stands, unlike in Floats: joint 5 must stay 5 and not become a
                    // fraction.
                    v = p[i * stride + static_cast<std::size_t>(k)];
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    std::uint16_t u;
                    std::memcpy(&u, p + i * stride + static_cast<std::size_t>(k) * 2, 2);
                    v = u;
                } else {
                    error = "accessor " + std::to_string(accessor) + " has joints of an unexpected type";
                    return false;
                }
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(k)] = v;
            }
        return true;
    }

    // Widens indices of 8, 16 or 32 bits to 32 and holds each one below vertexCount, the count of
    // its own primitive. Mesh relies on that when it looks vertices up by these numbers.
    bool Indices(int accessor, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
        std::size_t count = 0, stride = 0;
        int ct = 0;
        const std::uint8_t* p = Elements(accessor, TINYGLTF_TYPE_SCALAR, count, stride, ct);
        if (!p) return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v = 0;
            if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                v = p[i * stride];
            } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t u;
                std::memcpy(&u, p + i * stride, 2);
                v = u;
            } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                std::memcpy(&v, p + i * stride, 4);
            } else {
                error = "indices of an unexpected type";
                return false;
            }
            // With no vertices even index 0 is refused, so a primitive without positions cannot
            // carry triangles.
            if (v >= vertexCount) {
                error = "an index points past the last vertex";
                return false;
            }
            out[i] = v;
        }
        return true;
    }

    // Joins all primitives of one file mesh into a single vertex and index list. Each primitive's
    // attributes are read and compared in number before its vertices are appended. The caller
    // checks meshIndex beforehand and normalises the normals afterwards, since the ones left here
    // can be plain sums.
    bool Mesh(int meshIndex, ModelMesh& out) {
        const tinygltf::Mesh& m = g.meshes[static_cast<std::size_t>(meshIndex)];
        for (const tinygltf::Primitive& prim : m.primitives) {
            // -1 stands for a mode that was not set, and triangles are glTF's default.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                error = "mesh " + m.name + ": only triangle lists are drawn";
                return false;
            }
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) {
                error = "mesh " + m.name + " has no positions";
                return false;
            }
            std::vector<float> p, n, c, uv;
            if (!Floats(pos->second, TINYGLTF_TYPE_VEC3, 3, p)) return false;
            // The vertex count that every other attribute of this primitive has to match.
            const std::size_t vc = p.size() / 3;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
                if (!Floats(it->second, TINYGLTF_TYPE_VEC3, 3, n)) return false;
                if (n.size() != p.size()) {
                    error = "mesh " + m.name + ": normals and positions differ in number";
                    return false;
                }
            }
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
                if (!Floats(it->second, TINYGLTF_TYPE_VEC2, 2, uv)) return false;
                if (uv.size() / 2 != vc) {
                    error = "mesh " + m.name + ": texture coordinates and positions differ in number";
                    return false;
                }
            }
            if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
                // The type is looked up before Floats has checked the index, so the index is
                // clamped for this look only; Floats gets the original and reports a bad one. The
                // positions were read already, so at least one accessor exists.
                const int type = g.accessors[static_cast<std::size_t>(std::clamp(
                                                 it->second, 0, static_cast<int>(g.accessors.size()) - 1))]
                                     .type;
                // Anything but VEC4 is tried as VEC3, and Floats refuses it if it is neither.
                const int width = type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
                if (!Floats(it->second, width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, width, c))
                    return false;
                if (c.size() / static_cast<std::size_t>(width) != vc) {
                    error = "mesh " + m.name + ": colours and positions differ in number";
                    return false;
                }
                if (width == 3) {  // widen to RGBA
                    std::vector<float> rgba;
                    for (std::size_t i = 0; i < vc; ++i)
                        rgba.insert(rgba.end(), {c[3 * i], c[3 * i + 1], c[3 * i + 2], 1});
                    c = std::move(rgba);
                }
            }
            // White without glow is what a primitive without a material gets; factors of an
            // unexpected length leave these values in place too.
            Color base{1, 1, 1, 1}, glow{0, 0, 0, 1};
            if (prim.material >= 0 && prim.material < static_cast<int>(g.materials.size())) {
                const tinygltf::Material& mat = g.materials[static_cast<std::size_t>(prim.material)];
                const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4) base = {Unit(f[0]), Unit(f[1]), Unit(f[2]), Unit(f[3])};
                const auto& e = mat.emissiveFactor;
                if (e.size() == 3) glow = {Unit(e[0]), Unit(e[1]), Unit(e[2]), 1};
                // One texture a mesh: its parts share a picture or have none (the renderer draws a
                // mesh's triangles from one texture).
                const int t = uv.empty() ? -1 : TextureOf(mat.pbrMetallicRoughness.baseColorTexture.index);
                // TextureOf returns -1 both for "no picture" and for a failure, so only the error
                // text tells them apart. It is empty on entry, because any earlier failure has
                // ended the load.
                if (!error.empty()) return false;
                // An empty vertex list marks the first part, which sets the texture; later parts
                // have to agree with it.
                if (!out.vertices.empty() && t != out.texture) {
                    error = "mesh " + m.name + ": its parts have different textures";
                    return false;
                }
                out.texture = t;
            } else if (!out.vertices.empty() && out.texture >= 0) {
                // A part without a material has no texture, so it cannot join a mesh that already
                // has one.
                error = "mesh " + m.name + ": its parts have different textures";
                return false;
            }
            // Skinning: both attributes or neither, the same in every primitive of the mesh.
            const auto jointsAt = prim.attributes.find("JOINTS_0"),
                       weightsAt = prim.attributes.find("WEIGHTS_0");
            const bool skin = jointsAt != prim.attributes.end() && weightsAt != prim.attributes.end();
            // "Both" differs from "either" exactly when one of the two attributes is missing. The
            // second half holds later parts to what the earlier ones chose.
            if (skin != (jointsAt != prim.attributes.end() || weightsAt != prim.attributes.end()) ||
                (!out.vertices.empty() && skin != out.skinned())) {
                error = "mesh " + m.name + ": joints and weights come together, in every part";
                return false;
            }
            std::vector<std::uint32_t> js;
            std::vector<float> ws;
            if (skin) {
                if (!Integers(jointsAt->second, TINYGLTF_TYPE_VEC4, 4, js) ||
                    !Floats(weightsAt->second, TINYGLTF_TYPE_VEC4, 4, ws))
                    return false;
                // Four joints and four weights for each vertex: 100 vertices need 400 of both.
                if (js.size() != vc * 4 || ws.size() != vc * 4) {
                    error = "mesh " + m.name + ": joints, weights and positions differ in number";
                    return false;
                }
            }
            std::vector<std::uint32_t> idx;
            if (prim.indices >= 0) {
                if (!Indices(prim.indices, vc, idx)) return false;
            } else {
                // Without indices the vertices form triangles in the order they are stored: 0, 1,
                // 2, then 3, 4, 5.
                idx.resize(vc);
                for (std::size_t i = 0; i < vc; ++i) idx[i] = static_cast<std::uint32_t>(i);
            }
            if (idx.size() % 3 != 0) {
                error = "mesh " + m.name + ": indices are not whole triangles";
                return false;
            }
            // The limit is for the whole mesh, so the vertices of earlier parts count. It also
            // keeps the offset below within 32 bits.
            if (out.vertices.size() + vc > kMaxVertices) {
                error = "mesh " + m.name + " has too many vertices";
                return false;
            }
            // Indices count from zero in each primitive, so they are shifted by the vertices
            // already present: after a part with 100 vertices, index 5 becomes 105.
            const std::uint32_t first = static_cast<std::uint32_t>(out.vertices.size());
            for (std::size_t i = 0; i < vc; ++i) {
                ModelVertex v;
                v.position = Mirror(Vector3{p[3 * i], p[3 * i + 1], p[3 * i + 2]});
                if (!InRange(v.position, kMaxCoordinate)) {
                    error = "mesh " + m.name + ": a position lies beyond 100 km";
                    return false;
                }
                // Without normals in the file this starts from the default vector, and the
                // triangle loop below adds to it.
                v.normal = n.empty() ? Vector3{} : Mirror(Vector3{n[3 * i], n[3 * i + 1], n[3 * i + 2]});
                v.color = base;
                v.emissive = glow;
                // Texture coordinates are taken over unchanged; the mirror concerns positions and
                // directions, not the picture.
                if (!uv.empty()) v.u = uv[2 * i], v.v = uv[2 * i + 1];
                if (!c.empty())
                    v.color = {base.r * c[4 * i], base.g * c[4 * i + 1], base.b * c[4 * i + 2],
                               base.a * c[4 * i + 3]};
                // Measured from the mesh's own origin, not from the middle of its bounds.
                out.boundingRadius = std::max(out.boundingRadius, v.position.Length());
                out.vertices.push_back(v);
                if (skin) {
                    std::array<std::uint8_t, 4> j{};
                    std::array<float, 4> w{};
                    float sum = 0;
                    for (int k = 0; k < 4; ++k) {
                        const std::uint32_t joint = js[4 * i + static_cast<std::size_t>(k)];
                        // A negative weight counts as none, so it cannot pull the sum down.
                        w[static_cast<std::size_t>(k)] =
                            std::max(0.0f, ws[4 * i + static_cast<std::size_t>(k)]);
                        // Joint numbers in unused slots do not matter, so only a slot with weight
                        // is held to the limit. Whether the node's skin really has that joint is
                        // checked at the end of ReadGlb.
                        if (w[static_cast<std::size_t>(k)] > 0 && joint >= ModelSkin::kMaxJoints) {
                            error = "mesh " + m.name + ": a vertex names a joint past the 32 a skin may have";
                            return false;
                        }
                        // Capped before narrowing so that an unused slot's number does not wrap:
                        // 300 is stored as 255, not as 44.
                        j[static_cast<std::size_t>(k)] =
                            static_cast<std::uint8_t>(std::min<std::uint32_t>(joint, 255));
                        // Four weights of 0.5 add up to 2 and are scaled to 0.25 each below.
                        sum += w[static_cast<std::size_t>(k)];
                    }
                    // Weights that do not add up to one are scaled to; none at all follows the first joint.
                    if (sum > 1e-6f)
                        for (float& x : w) x /= sum;
                    else
                        w = {1, 0, 0, 0}, j[0] = 0;
                    // Joints and weights run parallel to the vertices, one entry for each. That
                    // holds because the parts of a mesh are all skinned or all not.
                    out.joints.push_back(j);
                    out.weights.push_back(w);
                }
            }
            // The mirror turns the winding round: swap two corners of every triangle back.
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
                out.indices.insert(out.indices.end(),
                                   {first + idx[t], first + idx[t + 2], first + idx[t + 1]});
            if (n.empty()) {  // flat normals from the triangles
                // Starts at this primitive's own triangles at the end of the list, so normals that
                // an earlier part brought along are left alone.
                for (std::size_t t = out.indices.size() - idx.size(); t + 2 < out.indices.size(); t += 3) {
                    ModelVertex &a = out.vertices[out.indices[t]], &b = out.vertices[out.indices[t + 1]],
                                &cc = out.vertices[out.indices[t + 2]];
                    // The cross product's length is twice the triangle's area, so larger triangles
                    // weigh more at a shared corner. It is taken from the mirrored positions and
                    // swapped corners, hence points to the same side as the drawn face. A triangle
                    // without area adds nothing.
                    const Vector3 fn = Cross(b.position - a.position, cc.position - a.position);
                    a.normal = a.normal + fn, b.normal = b.normal + fn, cc.normal = cc.normal + fn;
                }
            }
        }
        return true;
    }
};

// The file's animations, its node indices turned into the model's. Keys must be finite, in time
// order, as many as the values; a channel on a node outside the scene's tree is an error.
bool ReadClips(Reader& reader, const std::vector<int>& modelIndexOf, std::vector<ModelClip>& out) {
    // modelIndexOf must be complete, with -1 for a node the walk did not reach. Clips are appended
    // in file order, and a failure leaves the list partly filled.
    const tinygltf::Model& g = reader.g;
    // Runs on through all clips, so many small clips meet the same limit as one large one.
    std::size_t keys = 0;
    for (const tinygltf::Animation& a : g.animations) {
        ModelClip clip;
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            const std::string where = "animation " + a.name + ": ";
            if (c.sampler < 0 || c.sampler >= static_cast<int>(a.samplers.size())) {
                reader.error = where + "a channel names a missing sampler";
                return false;
            }
            if (c.target_node < 0 || c.target_node >= static_cast<int>(modelIndexOf.size()) ||
                modelIndexOf[static_cast<std::size_t>(c.target_node)] < 0) {
                reader.error = where + "a channel's node is not in the scene";
                return false;
            }
            ModelChannel ch;
            ch.node = modelIndexOf[static_cast<std::size_t>(c.target_node)];
            // Translation and scale both hold three numbers a key; only rotation changes this.
            int width = 3, type = TINYGLTF_TYPE_VEC3;
            if (c.target_path == "translation") {
                ch.path = ChannelPath::Translation;
            } else if (c.target_path == "rotation") {
                ch.path = ChannelPath::Rotation, width = 4, type = TINYGLTF_TYPE_VEC4;
            } else if (c.target_path == "scale") {
                ch.path = ChannelPath::Scale;
            } else {
                // Skipped before its sampler is read, so keys of such a channel are neither
                // checked nor counted.
                continue;  // morph weights: the game's models have none
            }
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(c.sampler)];
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // Any interpolation other than STEP is joined linearly when sampled.
            ch.step = s.interpolation == "STEP";
            std::vector<float> values;
            if (!reader.Floats(s.input, TINYGLTF_TYPE_SCALAR, 1, ch.times) ||
                !reader.Floats(s.output, type, width, values))
                return false;
            // A cubic spline stores an in-tangent, the value and an out-tangent per key: the values
            // alone, joined linearly, are close enough for a game's loops.
            const std::size_t per = cubic ? 3 : 1;
            // Two rotation keys need 2 * 4 = 8 numbers, or 24 as a cubic spline. An empty channel
            // is refused, which is what makes taking the last key time below valid.
            if (ch.times.empty() ||
                values.size() != ch.times.size() * static_cast<std::size_t>(width) * per) {
                reader.error = where + "key times and values differ in number";
                return false;
            }
            // Equal times are allowed, as for a sudden jump. SampleClip's binary search depends on
            // this order.
            for (std::size_t k = 0; k < ch.times.size(); ++k)
                if (ch.times[k] < 0 || (k > 0 && ch.times[k] < ch.times[k - 1])) {
                    reader.error = where + "key times run backwards";
                    return false;
                }
            keys += ch.times.size();
            if (keys > kMaxKeys) {
                reader.error = "too many animation keys";
                return false;
            }
            const std::size_t w = static_cast<std::size_t>(width);
            for (std::size_t k = 0; k < ch.times.size(); ++k) {
                // For a cubic spline the value lies between the two tangents: key 1 of a
                // translation starts at (1 * 3 + 1) * 3 = 12, after its in-tangent at 9 to 11.
                const float* v = values.data() + (k * per + (cubic ? 1 : 0)) * w;
                // Rotations need no range, because Mirror brings them to unit length.
                if (ch.path != ChannelPath::Rotation &&
                    !InRange({v[0], v[1], v[2]},
                             ch.path == ChannelPath::Scale ? kMaxScale : kMaxCoordinate)) {
                    reader.error = where + "a key lies out of range";
                    return false;
                }
                if (ch.path == ChannelPath::Rotation) {
                    // The same mirror as for the nodes' rest rotations, so sampled and rest poses
                    // can be compared directly.
                    const Quaternion q = Mirror(Quaternion{v[0], v[1], v[2], v[3]});
                    ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
                } else if (ch.path == ChannelPath::Translation) {
                    // A translation flips its X like a position, while a scale below stays as it
                    // is: stretching along X is the same on both sides of the mirror.
                    ch.values.insert(ch.values.end(), {-v[0], v[1], v[2]});
                } else {
                    ch.values.insert(ch.values.end(), {v[0], v[1], v[2]});
                }
            }
            // The channel with the latest last key sets the length; shorter channels hold their
            // final value until then.
            clip.duration = std::max(clip.duration, ch.times.back());
            clip.channels.push_back(std::move(ch));
        }
        out.push_back(std::move(clip));
    }
    return true;
}

// The skins, their joints turned into model nodes and their matrices mirrored as the nodes are
// (X negated on both sides: the entries with exactly one X index change sign).
bool ReadSkins(Reader& reader, const std::vector<int>& modelIndexOf, std::vector<ModelSkin>& out) {
    // Like ReadClips, this needs the finished node map. Skins keep the file's order, because the
    // nodes refer to them by the file's numbers.
    const tinygltf::Model& g = reader.g;
    for (const tinygltf::Skin& s : g.skins) {
        ModelSkin skin;
        // The message repeats the limit as a number, so it changes along with kMaxJoints. Mesh
        // tests vertex joints against the same constant.
        if (s.joints.empty() || s.joints.size() > ModelSkin::kMaxJoints) {
            reader.error = "skin " + s.name + ": between 1 and 32 joints";
            return false;
        }
        for (int j : s.joints) {
            if (j < 0 || j >= static_cast<int>(modelIndexOf.size()) ||
                modelIndexOf[static_cast<std::size_t>(j)] < 0) {
                reader.error = "skin " + s.name + ": a joint is not in the scene";
                return false;
            }
            // Order matters: a vertex's joint number is a place in this list, not a node index.
            skin.joints.push_back(modelIndexOf[static_cast<std::size_t>(j)]);
        }
        // Without matrices in the file each joint keeps the identity.
        skin.inverseBind.assign(skin.joints.size(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        if (s.inverseBindMatrices >= 0) {
            std::vector<float> m;
            if (!reader.Floats(s.inverseBindMatrices, TINYGLTF_TYPE_MAT4, 16, m)) return false;
            if (m.size() != skin.joints.size() * 16) {
                reader.error = "skin " + s.name + ": one bind matrix per joint";
                return false;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j)
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r) {
                        // The matrices are stored column by column, so column c, row r is at c * 4
                        // + r.
                        const float v = m[j * 16 + static_cast<std::size_t>(c * 4 + r)];
                        if (std::abs(v) > kMaxCoordinate) {
                            reader.error = "skin " + s.name + ": a bind matrix is out of range";
                            return false;
                        }
                        // Entry 12, the X translation, has one X index and changes sign; entry 0
                        // has two and keeps it, and entry 5 has none.
                        skin.inverseBind[j][static_cast<std::size_t>(c * 4 + r)] =
                            ((r == 0) != (c == 0)) ? -v : v;
                    }
        }
        out.push_back(std::move(skin));
    }
    return true;
}

// Reads a node's rest placement. A part the file leaves out has an empty list and keeps
// ModelPose's default. The mirror comes last, so it applies whichever form the numbers came in;
// the caller checks the range.
ModelPose LocalPose(const tinygltf::Node& n) {
    ModelPose pose;
    if (n.translation.size() == 3)
        pose.position = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.rotation.size() == 4)
        pose.rotation = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
                         float(n.rotation[3])};
    if (n.scale.size() == 3) pose.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    if (n.matrix.size() == 16) {
        // Only translation is taken from a matrix; tools write TRS for animated or rigged nodes.
        pose.position = {float(n.matrix[12]), float(n.matrix[13]), float(n.matrix[14])};
    }
    pose.position = Mirror(pose.position);
    pose.rotation = Mirror(pose.rotation);
    return pose;
}

}  // namespace

// Compares whole names exactly. With duplicates the first in walk order wins, and -1 means there
// is none.
int Model::FindNode(std::string_view nodeName) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

// An exact match, so "idle" does not find "Idle". The pointer leads into clips and holds only
// while that list is unchanged.
const ModelClip* Model::FindClip(std::string_view clipName) const {
    for (const ModelClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

// Fills one pose per node, relative to its parent. It starts from the rest poses, so nodes and
// paths without a channel stay at rest and nothing is left over from an earlier use of the list.
void Model::SampleClip(const ModelClip& clip, float time, std::vector<ModelPose>& poses) const {
    poses.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) poses[i] = nodes[i].local;
    float t = std::isfinite(time) ? time : 0.0f;
    if (clip.duration > 0) {
        // Loops the clip: with a duration of 2, a time of 5 gives 1, and -0.5 gives 1.5. Exactly 2
        // starts again at 0.
        t = std::fmod(t, clip.duration);
        if (t < 0) t += clip.duration;
    }
    for (const ModelChannel& ch : clip.channels) {
        if (ch.node < 0 || ch.node >= static_cast<int>(nodes.size()) || ch.times.empty()) continue;
        // The last key at or before t, and how far t is toward the next.
        const auto after = std::upper_bound(ch.times.begin(), ch.times.end(), t);
        // With keys at 0, 1 and 2 and t = 1.25, next is 2, so the pair is keys 1 and 2 and u is
        // 0.25.
        const std::size_t next = static_cast<std::size_t>(after - ch.times.begin());
        // Before the first key both places are 0, and after the last both are the last, so the
        // channel holds its end values instead of reading past the list.
        const std::size_t k0 = next == 0 ? 0 : next - 1, k1 = std::min(next, ch.times.size() - 1);
        // Zero for two keys at the same time; the test below then skips the division.
        const float span = ch.times[k1] - ch.times[k0];
        const float u =
            ch.step || k0 == k1 || !(span > 0) ? 0.0f : std::clamp((t - ch.times[k0]) / span, 0.0f, 1.0f);
        // Must match the number of values ReadClips stored per key.
        const std::size_t w = ch.path == ChannelPath::Rotation ? 4 : 3;
        const float* a = ch.values.data() + k0 * w;
        const float* b = ch.values.data() + k1 * w;
        ModelPose& pose = poses[static_cast<std::size_t>(ch.node)];
        if (ch.path == ChannelPath::Rotation) {
            pose.rotation =
                Quaternion::Slerp(Quaternion{a[0], a[1], a[2], a[3]}, Quaternion{b[0], b[1], b[2], b[3]}, u);
        } else {
            // Weighted sum rather than a + (b - a) * u: keys near the float range's ends stay finite.
            const Vector3 v{a[0] * (1 - u) + b[0] * u, a[1] * (1 - u) + b[1] * u, a[2] * (1 - u) + b[2] * u};
            (ch.path == ChannelPath::Translation ? pose.position : pose.scale) = v;
        }
    }
}

// Takes a point from a node's space to the model's by climbing the parents, at each step scaling,
// turning and then moving it. It uses the rest poses, not sampled ones. With no turns, the origin
// of a child at (1, 0, 0) under a parent scaled by 2 at (0, 5, 0) ends at (2, 5, 0). A node of -1
// returns the point unchanged.
Vector3 Model::NodePoint(int node, Vector3 local) const {
    Vector3 p = local;
    for (int i = node; i >= 0 && i < static_cast<int>(nodes.size());
         i = nodes[static_cast<std::size_t>(i)].parent) {
        const ModelPose& pose = nodes[static_cast<std::size_t>(i)].local;
        p = pose.position +
            pose.rotation * Vector3{p.x * pose.scale.x, p.y * pose.scale.y, p.z * pose.scale.z};
    }
    return p;
}

// The steps depend on each other: the walk fills the meshes and the node map, bounds need placed
// nodes, clips and skins need the map, and the last loop needs the skins. Any failure returns an
// error with the model's name in front, not a partial model.
Result<Model> ReadGlb(std::span<const std::uint8_t> bytes, std::string name) {
    auto fail = [&](const std::string& why) { return Fail(name + ": " + why); };
    if (bytes.size() > kMaxBytes) return fail("file too large");
    // The binary format opens with a 12-byte header and an 8-byte chunk header.
    if (bytes.size() < 20) return fail("too short for a glTF binary");
    tinygltf::TinyGLTF loader;
    // Pictures are decoded by the reader itself, from bytes it has checked: the parser only notes
    // where each one is.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model g;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size())))
        return fail(err.empty() ? "not a glTF binary" : err);
    if (g.nodes.size() > kMaxNodes) return fail("too many nodes");

    Model model;
    model.name = name;
    // The reader holds the address of this model's texture list, so the model has to stay in place
    // until the reading is over.
    Reader reader{g, {}, {}, &model.textures};
    // From the file's mesh to the model's, -1 while unread, so that several nodes can share one
    // mesh read once.
    std::vector<int> meshOf(g.meshes.size(), -1);
    // Depth first from the scene's roots, so parents come before children; a node met twice (a cycle,
    // or shared between parents) is an error rather than an endless walk.
    std::vector<bool> seen(g.nodes.size(), false);
    // From the file's node to the model's, whose order is that of the walk. Nodes outside the
    // scene keep -1, which ReadClips and ReadSkins take as an error.
    std::vector<int> modelIndexOf(g.nodes.size(), -1);
    std::vector<std::pair<int, int>> stack;  // gltf node, parent index in model.nodes
    std::vector<int> roots;
    if (!g.scenes.empty()) {
        const int s =
            g.defaultScene >= 0 && g.defaultScene < static_cast<int>(g.scenes.size()) ? g.defaultScene : 0;
        roots = g.scenes[static_cast<std::size_t>(s)].nodes;
    } else {
        for (std::size_t i = 0; i < g.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    }
    // Pushed backwards because the stack hands out the last one first: roots 3 and 7 go on as 7, 3
    // and come off as 3, 7.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    while (!stack.empty()) {
        // A copy, since the entry is gone after the pop.
        auto [gi, parent] = stack.back();
        stack.pop_back();
        // Tested here rather than at the push, so one check covers both roots and children.
        if (gi < 0 || gi >= static_cast<int>(g.nodes.size())) return fail("a node index is out of range");
        if (seen[static_cast<std::size_t>(gi)])
            return fail("node " + std::to_string(gi) + " appears twice in the tree");
        seen[static_cast<std::size_t>(gi)] = true;
        const tinygltf::Node& n = g.nodes[static_cast<std::size_t>(gi)];
        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        node.local = LocalPose(n);
        // This also stops NaN and infinite placements, before NodePoint multiplies them down the
        // tree.
        if (!InRange(node.local.position, kMaxCoordinate) || !InRange(node.local.scale, kMaxScale))
            return fail("node " + n.name + " is placed out of range");
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(g.meshes.size()))
                return fail("node " + n.name + " names a missing mesh");
            int& m = meshOf[static_cast<std::size_t>(n.mesh)];
            if (m < 0) {
                ModelMesh mesh;
                if (!reader.Mesh(n.mesh, mesh)) return fail(reader.error);
                // Taken before the push, so it is the place the mesh is about to get.
                m = static_cast<int>(model.meshes.size());
                model.meshes.push_back(std::move(mesh));
            }
            node.mesh = m;
            node.skin = n.skin;  // checked against the skins once they are read
        }
        const int index = static_cast<int>(model.nodes.size());
        modelIndexOf[static_cast<std::size_t>(gi)] = index;
        model.nodes.push_back(std::move(node));
        // The parent's index is already known here, and going backwards makes the children come
        // out in file order.
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, index});
    }
    for (ModelMesh& m : model.meshes) {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies away from
        // it.
        if (!m.vertices.empty()) m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (ModelVertex& v : m.vertices) {
            // Done once all primitives are in, because Mesh may have left sums of triangle normals
            // here.
            v.normal = v.normal.Normalized();
            // A zero or overflowing normal (a degenerate triangle, a broken file) points up.
            if (!std::isfinite(v.normal.x) || !std::isfinite(v.normal.y) || !std::isfinite(v.normal.z) ||
                v.normal.SqrLength() < 0.5f)
                v.normal = Vector3::Up();
            const Vector3 p = v.position;
            m.boundsMin = {std::min(m.boundsMin.x, p.x), std::min(m.boundsMin.y, p.y),
                           std::min(m.boundsMin.z, p.z)};
            m.boundsMax = {std::max(m.boundsMax.x, p.x), std::max(m.boundsMax.y, p.y),
                           std::max(m.boundsMax.z, p.z)};
        }
    }
    // False until the first point, which sets both corners of the model's box by itself.
    bool any = false;
    // Goes by nodes, not meshes: a mesh used by two nodes counts at both places, and one that no
    // node uses was not read at all.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].mesh < 0) continue;
        for (const ModelVertex& v : model.meshes[static_cast<std::size_t>(model.nodes[i].mesh)].vertices) {
            // A skinned mesh's vertices are in the model's space already (the bind pose).
            const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(model.nodes[i].mesh)];
            const Vector3 p = mesh.skinned() ? v.position : model.NodePoint(static_cast<int>(i), v.position);
            model.boundsMin =
                any ? Vector3{std::min(model.boundsMin.x, p.x), std::min(model.boundsMin.y, p.y),
                              std::min(model.boundsMin.z, p.z)}
                    : p;
            model.boundsMax =
                any ? Vector3{std::max(model.boundsMax.x, p.x), std::max(model.boundsMax.y, p.y),
                              std::max(model.boundsMax.z, p.z)}
                    : p;
            any = true;
        }
    }
    // Also the answer for a file whose meshes hold no vertices or whose scene names no mesh.
    if (!any) return fail("no triangles to draw");
    if (!ReadClips(reader, modelIndexOf, model.clips)) return fail(reader.error);
    if (!ReadSkins(reader, modelIndexOf, model.skins)) return fail(reader.error);
    // Checked per node, not per mesh, because two nodes can draw the same mesh with different
    // skins.
    for (ModelNode& node : model.nodes) {
        if (node.mesh < 0) continue;
        const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
        if (!mesh.skinned()) {
            node.skin = -1;  // a skin on a rigid mesh has nothing to move
            continue;
        }
        // This is the first range check of the skin number taken over in the walk.
        if (node.skin < 0 || node.skin >= static_cast<int>(model.skins.size()))
            return fail("node " + node.name + ": a skinned mesh without its skin");
        // Mesh has refused weighted joints from 32 up; here the skin's real size counts. With 10
        // joints, a weighted 9 passes and a weighted 10 fails.
        const std::size_t joints = model.skins[static_cast<std::size_t>(node.skin)].joints.size();
        for (std::size_t v = 0; v < mesh.joints.size(); ++v)
            for (int k = 0; k < 4; ++k)
                if (mesh.weights[v][static_cast<std::size_t>(k)] > 0 &&
                    mesh.joints[v][static_cast<std::size_t>(k)] >= joints)
                    return fail("node " + node.name + ": a vertex names a joint its skin does not have");
    }
    return model;
}

}  // namespace engine
