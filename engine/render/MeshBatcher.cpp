#include "engine/render/MeshBatcher.h"

#include <algorithm>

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

}  // namespace

void MeshBatcher::Build(const std::vector<MeshItem>& items, const Matrix4& viewProjection, Vector3 eye,
                        const SceneLighting& lighting, std::uint32_t cullingMask) {
    opaque_.Clear();
    transparent_.Clear();
    sorted_.clear();
    opaqueSorted_.clear();
    drawn_ = culled_ = 0;
    Frustum frustum(viewProjection);
    Vector3 toward = -lighting.lightDirection.Normalized();
    for (const MeshItem& item : items) {
        if (item.layer < 0 || item.layer > 31 || !(cullingMask & (1u << item.layer))) continue;
        const PrimitiveMesh& mesh = GetPrimitiveMesh(item.shape);
        Vector3 centre{item.world.m[12], item.world.m[13], item.world.m[14]};
        if (!frustum.SphereVisible(centre, mesh.boundingRadius * MaxAxisScale(item.world))) {
            ++culled_;
            continue;
        }
        ++drawn_;
        if (item.color.a < 0.999f)
            sorted_.push_back({(centre - eye).SqrLength(), &item});
        else
            opaqueSorted_.push_back({(centre - eye).SqrLength(), &item});
    }
    // Opaque near to far, so the depth test rejects hidden pixels before they are shaded (llvmpipe
    // tests depth early); transparent far to near, so each blends over what lies behind it.
    std::sort(opaqueSorted_.begin(), opaqueSorted_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, item] : opaqueSorted_) Append(opaque_, *item, lighting, toward);
    std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, item] : sorted_) Append(transparent_, *item, lighting, toward);
}

void MeshBatcher::Append(Bucket& bucket, const MeshItem& item, const SceneLighting& lighting,
                         Vector3 toward) {
    const PrimitiveMesh& mesh = GetPrimitiveMesh(item.shape);
    const Matrix4& w = item.world;
    // Normals go through the inverse transpose of the 3×3 part: its cofactor matrix, with the sign of
    // the determinant so that mirrored objects keep outward normals.
    const float a = w.m[0], b = w.m[4], c = w.m[8], d = w.m[1], e = w.m[5], f = w.m[9], g = w.m[2],
                h = w.m[6], i = w.m[10];
    float n[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                  -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    float det = a * n[0] + b * n[1] + c * n[2];
    if (det < 0)
        for (float& v : n) v = -v;
    // Lit colour = albedo × (ambient + light × max(0, n·l)).
    const Color& col = item.color;
    const float lr = lighting.lightColor.r * lighting.intensity,
                lg = lighting.lightColor.g * lighting.intensity,
                lb = lighting.lightColor.b * lighting.intensity;
    const std::uint32_t base = static_cast<std::uint32_t>(bucket.vertices.size());
    const std::uint8_t alpha = ToByte(col.a);
    for (const MeshVertex& v : mesh.vertices) {
        Vector3 p = w.MultiplyPoint(v.position);
        BatchVertex out{p.x, p.y, p.z, 0, 0, 0, alpha};
        if (item.unlit) {
            out.r = ToByte(col.r), out.g = ToByte(col.g), out.b = ToByte(col.b);
        } else {
            Vector3 wn{n[0] * v.normal.x + n[1] * v.normal.y + n[2] * v.normal.z,
                       n[3] * v.normal.x + n[4] * v.normal.y + n[5] * v.normal.z,
                       n[6] * v.normal.x + n[7] * v.normal.y + n[8] * v.normal.z};
            float len = wn.Length();
            float diffuse = lighting.hasLight && len > 0 ? std::max(0.0f, Dot(wn, toward) / len) : 0.0f;
            out.r = ToByte(col.r * (lighting.ambient.r + lr * diffuse));
            out.g = ToByte(col.g * (lighting.ambient.g + lg * diffuse));
            out.b = ToByte(col.b * (lighting.ambient.b + lb * diffuse));
        }
        bucket.vertices.push_back(out);
    }
    for (std::uint16_t idx : mesh.indices) bucket.indices.push_back(base + idx);
}

}  // namespace engine::render
