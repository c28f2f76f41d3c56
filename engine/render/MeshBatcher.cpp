#include "engine/render/MeshBatcher.h"

#include <algorithm>
#include <cstring>

namespace engine::render {
namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

float MaxAxisScale(const Matrix4& m) {
    auto len2 = [&](int c) {
        return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
    };
    return std::sqrt(std::max({len2(0), len2(1), len2(2)}));
}

// The item's own bounds: the unit shapes of PrimitiveMesh, or the model part's box.
void LocalBounds(const MeshItem& item, Vector3& lo, Vector3& hi) {
    if (item.model) {
        lo = item.model->boundsMin, hi = item.model->boundsMax;
        return;
    }
    switch (item.shape) {
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cylinder:
            lo = {-0.5f, -1, -0.5f}, hi = {0.5f, 1, 0.5f};
            return;
        case PrimitiveShape::Plane:
            lo = {-5, 0, -5}, hi = {5, 0, 5};
            return;
        case PrimitiveShape::Torus:
            lo = {-0.65f, -0.15f, -0.65f}, hi = {0.65f, 0.15f, 0.65f};
            return;
        default:
            lo = {-0.5f, -0.5f, -0.5f}, hi = {0.5f, 0.5f, 0.5f};
    }
}

// Whether the segment a→b crosses the item's box: the segment is taken into the item's space (the
// inverse of its placement) and clipped against the box's slabs.
bool SegmentCrosses(const MeshItem& item, Vector3 a, Vector3 b) {
    const Matrix4& w = item.world;
    const float m00 = w.m[0], m01 = w.m[4], m02 = w.m[8], m10 = w.m[1], m11 = w.m[5], m12 = w.m[9],
                m20 = w.m[2], m21 = w.m[6], m22 = w.m[10];
    const float c00 = m11 * m22 - m12 * m21, c01 = m02 * m21 - m01 * m22, c02 = m01 * m12 - m02 * m11;
    const float c10 = m12 * m20 - m10 * m22, c11 = m00 * m22 - m02 * m20, c12 = m02 * m10 - m00 * m12;
    const float c20 = m10 * m21 - m11 * m20, c21 = m01 * m20 - m00 * m21, c22 = m00 * m11 - m01 * m10;
    const float det = m00 * c00 + m01 * c10 + m02 * c20;
    if (std::abs(det) < 1e-12f) return false;
    auto local = [&](Vector3 p) {
        const Vector3 d{p.x - w.m[12], p.y - w.m[13], p.z - w.m[14]};
        return Vector3{(c00 * d.x + c01 * d.y + c02 * d.z) / det, (c10 * d.x + c11 * d.y + c12 * d.z) / det,
                       (c20 * d.x + c21 * d.y + c22 * d.z) / det};
    };
    const Vector3 la = local(a), lb = local(b);
    Vector3 lo, hi;
    LocalBounds(item, lo, hi);
    float t0 = 0, t1 = 1;
    const float from[3] = {la.x, la.y, la.z}, to[3] = {lb.x, lb.y, lb.z}, l[3] = {lo.x, lo.y, lo.z},
                h[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        if (std::abs(d) < 1e-9f) {
            if (from[k] < l[k] || from[k] > h[k]) return false;
            continue;
        }
        float ta = (l[k] - from[k]) / d, tb = (h[k] - from[k]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether the item is a thin layer lying flat (a road slab, a pavement, a lane marking): the shadow it
// would cast falls on what it lies on within a few centimetres of its own edge, yet drawing it into the
// shadow map covers as much of the map as its footprint.
bool FlatLayer(const MeshItem& item) {
    if (item.model) return false;
    Vector3 lo, hi;
    LocalBounds(item, lo, hi);
    const Matrix4& w = item.world;
    // The world box's height: each local axis's extent along world up.
    const float height = std::abs(w.m[1]) * (hi.x - lo.x) + std::abs(w.m[5]) * (hi.y - lo.y) +
                         std::abs(w.m[9]) * (hi.z - lo.z);
    return height <= MeshBatcher::kFlatLayerHeight;
}

}  // namespace

// A kept caster that moved or is gone (switched off, destroyed) leaves a stale shadow in the kept map:
// the map is drawn again. One that is merely out of view still stands where its shadow says.
void MeshBatcher::CheckKeptCasters(const std::vector<MeshItem>& items) {
    ++build_;
    if (keep_ != ShadowKeep::Keep) return;
    if (redrawSoon_) {
        keep_ = ShadowKeep::Redraw;
        return;
    }
    std::size_t found = 0;
    for (const MeshItem& item : items) {
        if (!item.id) continue;
        auto it = kept_.find(item.id);
        if (it == kept_.end()) continue;
        if (std::memcmp(it->second.world.m, item.world.m, sizeof item.world.m) != 0) {
            keep_ = ShadowKeep::Redraw;
            return;
        }
        if (it->second.seen != build_) ++found;
        it->second.seen = build_;
    }
    if (found != kept_.size()) keep_ = ShadowKeep::Redraw;
}

int MeshBatcher::FramesStill(const MeshItem& item) const {
    auto it = std::lower_bound(lastCasters_.begin(), lastCasters_.end(), item.id,
                               [](const SeenCaster& e, std::uintptr_t id) { return e.id < id; });
    if (it == lastCasters_.end() || it->id != item.id) return 0;
    return std::memcmp(it->world.m, item.world.m, sizeof item.world.m) == 0 ? it->still + 1 : 0;
}

bool MeshBatcher::InKeptMap(const MeshItem& item) const {
    return item.id && kept_.contains(item.id);  // unmoved: CheckKeptCasters saw to that
}

void MeshBatcher::Build(const std::vector<MeshItem>& items, const Matrix4& viewProjection, Vector3 eye,
                        const SceneLighting& lighting, std::uint32_t cullingMask) {
    opaque_.Clear();
    transparent_.Clear();
    casters_.clear();
    closedCasters_.clear();
    movingCasters_.clear();
    movingClosedCasters_.clear();
    CheckKeptCasters(items);
    if (keep_ == ShadowKeep::Redraw) kept_.clear(), keptIndices_ = 0;
    redrawSoon_ = false;
    theseCasters_.clear();
    std::size_t standingOutside = 0;  // indices of casters that stand still yet are drawn each frame
    faded_.clear();
    faded_.reserve(fadeOn_ ? items.size() : 0);
    const Vector3 fadeDir = fadeTo_ - fadeFrom_;
    const float fadeLength = fadeDir.Length();
    sorted_.clear();
    opaqueSorted_.clear();
    drawn_ = culled_ = 0;
    Frustum frustum(viewProjection);
    Vector3 toward = -lighting.lightDirection.Normalized();
    for (const MeshItem& item : items) {
        if (item.layer < 0 || item.layer > 31 || !(cullingMask & (1u << item.layer))) continue;
        const float radius =
            item.model ? item.model->boundingRadius : GetPrimitiveMesh(item.shape).boundingRadius;
        Vector3 centre{item.world.m[12], item.world.m[13], item.world.m[14]};
        if (!frustum.SphereVisible(centre, radius * MaxAxisScale(item.world))) {
            ++culled_;
            continue;
        }
        ++drawn_;
        const MeshItem* use = &item;
        if (fadeOn_ && fadeLength > 0 && item.shape != PrimitiveShape::Plane) {
            // Near the segment at all (bounding sphere), then through the item's own box.
            const float along =
                std::clamp(Dot(centre - fadeFrom_, fadeDir) / (fadeLength * fadeLength), 0.0f, 1.0f);
            const float radius =
                (item.model ? item.model->boundingRadius : GetPrimitiveMesh(item.shape).boundingRadius) *
                MaxAxisScale(item.world);
            if ((fadeFrom_ + fadeDir * along - centre).Length() <= radius &&
                SegmentCrosses(item, fadeFrom_, fadeTo_)) {
                faded_.push_back(item);
                faded_.back().color.a *= fadeOpacity_;
                faded_.back().castShadows = item.castShadows;
                use = &faded_.back();
            }
        }
        if (use->color.a < 0.999f)
            sorted_.push_back({(centre - eye).SqrLength(), use});
        else
            opaqueSorted_.push_back({(centre - eye).SqrLength(), use});
    }
    // Opaque near to far, so the depth test rejects hidden pixels before they are shaded (llvmpipe
    // tests depth early); transparent far to near, so each blends over what lies behind it.
    std::sort(opaqueSorted_.begin(), opaqueSorted_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Those reaching into the shadowed square first (still near to far among themselves).
    auto inSquare = [&](const MeshItem& item) {
        if (casterRadius_ <= 0) return false;
        const Vector3 c{item.world.m[12], item.world.m[13], item.world.m[14]};
        const float r =
            (item.model ? item.model->boundingRadius : GetPrimitiveMesh(item.shape).boundingRadius) *
            MaxAxisScale(item.world);
        return (c - casterCentre_).Length() <= casterRadius_ + r;
    };
    const auto firstOutside = std::stable_partition(opaqueSorted_.begin(), opaqueSorted_.end(),
                                                    [&](const auto& e) { return inSquare(*e.second); });
    // Each part grouped by texture, so each picture is bound once (colours-only items first, still
    // near to far within a group).
    const auto byTexture = [](const auto& a, const auto& b) {
        return std::less<const void*>()(a.second->texture, b.second->texture);
    };
    std::stable_sort(opaqueSorted_.begin(), firstOutside, byTexture);
    std::stable_sort(firstOutside, opaqueSorted_.end(), byTexture);
    shadowedIndices_ = 0;
    turnedAway_.clear();
    for (auto it = opaqueSorted_.begin(); it != opaqueSorted_.end(); ++it) {
        if (it == firstOutside) {
            // The end of what a shadow may fall on; the faces turned from the light follow, unshadowed.
            shadowedIndices_ = opaque_.indices.size();
            opaque_.indices.insert(opaque_.indices.end(), turnedAway_.begin(), turnedAway_.end());
        }
        const MeshItem& item = *it->second;
        const std::size_t first = opaque_.indices.size();
        if (it == firstOutside) opaque_.cut = true;  // the shadowed part ends on a run's edge
        Append(opaque_, item, lighting, toward);
        if (it < firstOutside) {
            if (item.castShadows && !FlatLayer(item)) {
                // A closed shape's back faces cover the same texels from the light as its front ones:
                // only those need drawing (half the shadow map's pixels). A model part may be open
                // (a cape, a wheel's rim) and casts with both faces. With a kept map, what it holds
                // is not drawn again; what it lacks is drawn over its copy, and a redrawn map takes
                // every caster with an id.
                const int still = keep_ != ShadowKeep::Off && item.id ? FramesStill(item) : 0;
                if (keep_ != ShadowKeep::Off && item.id)
                    theseCasters_.push_back({item.id, item.world, still});
                const bool standing = item.id && still >= kStandingFrames;
                const bool moving = keep_ == ShadowKeep::Keep     ? !InKeptMap(item)
                                    : keep_ == ShadowKeep::Redraw ? !standing
                                                                  : false;
                const std::size_t count = opaque_.indices.size() - first;
                if (keep_ == ShadowKeep::Keep && !moving) {
                    // in the kept map already
                } else {
                    std::vector<std::uint32_t>& list =
                        moving ? (item.model ? movingCasters_ : movingClosedCasters_)
                               : (item.model ? casters_ : closedCasters_);
                    list.insert(list.end(), opaque_.indices.begin() + static_cast<long>(first),
                                opaque_.indices.end());
                    if (keep_ == ShadowKeep::Redraw && !moving) {
                        kept_[item.id] = {item.world, build_};
                        keptIndices_ += count;
                    }
                    if (keep_ == ShadowKeep::Keep && standing) standingOutside += count;
                }
            }
            SetAsideTurnedAway(first);
        }
    }
    if (firstOutside == opaqueSorted_.end()) {
        shadowedIndices_ = opaque_.indices.size();
        opaque_.indices.insert(opaque_.indices.end(), turnedAway_.begin(), turnedAway_.end());
    }
    std::sort(theseCasters_.begin(), theseCasters_.end(),
              [](const SeenCaster& a, const SeenCaster& b) { return a.id < b.id; });
    if (keep_ != ShadowKeep::Off) lastCasters_.swap(theseCasters_);  // another camera's batch keeps none
    // Standing casters the kept map lacks (they came into view, or settled, since it was drawn) are
    // drawn every frame: once they are a good share of the casters, the next frame redraws the map.
    if (keep_ == ShadowKeep::Keep && standingOutside > std::max(keptIndices_ / 4, kRedrawAtIndices))
        redrawSoon_ = true;
    std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, item] : sorted_) Append(transparent_, *item, lighting, toward);
}

// A face whose three corners the light does not reach (a wall in its own shade) looks the same under a
// shadow: it leaves the shadowed run for the plain one, and skips the shadow map's lookup per pixel.
void MeshBatcher::SetAsideTurnedAway(std::size_t firstIndex) {
    std::vector<std::uint32_t>& indices = opaque_.indices;
    const std::vector<BatchVertex>& vertices = opaque_.vertices;
    std::size_t kept = firstIndex;
    for (std::size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (vertices[a].direct == 0 && vertices[b].direct == 0 && vertices[c].direct == 0) {
            turnedAway_.insert(turnedAway_.end(), {a, b, c});
        } else {
            indices[kept] = a, indices[kept + 1] = b, indices[kept + 2] = c;
            kept += 3;
        }
    }
    indices.resize(kept);
}

namespace {

// Lit colour = albedo × (ambient + light × max(0, n·l)), with normals through the inverse transpose
// of the 3×3 part: its cofactor matrix, with the sign of the determinant so that mirrored objects
// keep outward normals.
struct Shader {
    float n[9];
    float lr, lg, lb;
    const SceneLighting& lighting;
    Vector3 toward;
    bool unlit;

    Shader(const Matrix4& w, const SceneLighting& l, Vector3 t, bool u) : lighting(l), toward(t), unlit(u) {
        const float a = w.m[0], b = w.m[4], c = w.m[8], d = w.m[1], e = w.m[5], f = w.m[9], g = w.m[2],
                    h = w.m[6], i = w.m[10];
        const float cof[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                              -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                              b * f - c * e,    -(a * f - c * d), a * e - b * d};
        const float det = a * cof[0] + b * cof[1] + c * cof[2];
        for (int k = 0; k < 9; ++k) n[k] = det < 0 ? -cof[k] : cof[k];
        lr = l.lightColor.r * l.intensity, lg = l.lightColor.g * l.intensity,
        lb = l.lightColor.b * l.intensity;
    }
    // `glow`: the part's own light, added after lighting (a lit window is as bright in shadow).
    void Shade(BatchVertex& out, Vector3 normal, float r, float g, float b,
               const Color* glow = nullptr) const {
        if (unlit) {
            out.r = ToByte(r), out.g = ToByte(g), out.b = ToByte(b);
            return;
        }
        float er = 0, eg = 0, eb = 0;
        if (glow && lighting.emission > 0)
            er = glow->r * lighting.emission, eg = glow->g * lighting.emission,
            eb = glow->b * lighting.emission;
        const Vector3 wn{n[0] * normal.x + n[1] * normal.y + n[2] * normal.z,
                         n[3] * normal.x + n[4] * normal.y + n[5] * normal.z,
                         n[6] * normal.x + n[7] * normal.y + n[8] * normal.z};
        const float len = wn.Length();
        const float diffuse = lighting.hasLight && len > 0 ? std::max(0.0f, Dot(wn, toward) / len) : 0.0f;
        out.r = ToByte(r * (lighting.ambient.r + lr * diffuse) + er);
        out.g = ToByte(g * (lighting.ambient.g + lg * diffuse) + eg);
        out.b = ToByte(b * (lighting.ambient.b + lb * diffuse) + eb);
        const float direct = (lr + lg + lb) * diffuse;
        const float total =
            direct + lighting.ambient.r + lighting.ambient.g + lighting.ambient.b + (er + eg + eb) * 4;
        out.direct = total > 0 ? ToByte(direct / total) : 0;
    }
};

}  // namespace

void MeshBatcher::Append(Bucket& bucket, const MeshItem& item, const SceneLighting& lighting,
                         Vector3 toward) {
    const Matrix4& w = item.world;
    const Shader shader(w, lighting, toward, item.unlit);
    const auto* texture = item.texture;
    if (bucket.cut || bucket.runs.empty() || bucket.runs.back().texture != texture)
        bucket.runs.push_back({texture, bucket.indices.size(), 0});
    bucket.cut = false;
    struct Count {  // the run grows by what this item appends
        Bucket& b;
        ~Count() { b.runs.back().count = b.indices.size() - b.runs.back().first; }
    } count{bucket};
    const Color& col = item.color;
    const std::uint32_t base = static_cast<std::uint32_t>(bucket.vertices.size());
    if (item.model) {
        for (const ModelVertex& v : item.model->vertices) {
            const Vector3 p = w.MultiplyPoint(v.position);
            BatchVertex out{p.x, p.y, p.z, 0, 0, 0, ToByte(col.a * v.color.a), 0, 0, 0, 0, v.u, v.v};
            shader.Shade(out, v.normal, col.r * v.color.r, col.g * v.color.g, col.b * v.color.b, &v.emissive);
            bucket.vertices.push_back(out);
        }
        for (std::uint32_t idx : item.model->indices) bucket.indices.push_back(base + idx);
        return;
    }
    const PrimitiveMesh& mesh = GetPrimitiveMesh(item.shape);
    const std::uint8_t alpha = ToByte(col.a);
    for (const MeshVertex& v : mesh.vertices) {
        const Vector3 p = w.MultiplyPoint(v.position);
        BatchVertex out{p.x, p.y, p.z, 0, 0, 0, alpha, 0, 0, 0, 0, v.u, v.v};
        shader.Shade(out, v.normal, col.r, col.g, col.b);
        bucket.vertices.push_back(out);
    }
    for (std::uint16_t idx : mesh.indices) bucket.indices.push_back(base + idx);
}

}  // namespace engine::render
