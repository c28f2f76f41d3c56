// Model files from hostile bytes: read them, and when one reads, every index, parent and channel it
// holds points inside the model, so a renderer or the animator can walk it without checks of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "engine/model/Model.h"

namespace {

// Names the broken promise before stopping, so a crash file says what went wrong.
#define Check(ok)                                                  \
    do {                                                           \
        if (!(ok)) {                                               \
            std::fprintf(stderr, "model_fuzz: broken: %s\n", #ok); \
            __builtin_trap();                                      \
        }                                                          \
    } while (0)

bool Finite(engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto model = engine::ReadGlb(std::span<const std::uint8_t>(data, size), "fuzz.glb");
    if (!model) {
        Check(!model.error().empty());
        return 0;
    }
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        const engine::ModelNode& n = model->nodes[i];
        Check(n.parent < static_cast<int>(i));
        Check(n.mesh < static_cast<int>(model->meshes.size()));
        if (n.skin >= 0) {
            Check(n.skin < static_cast<int>(model->skins.size()));
            const engine::ModelSkin& skin = model->skins[static_cast<std::size_t>(n.skin)];
            Check(skin.joints.size() == skin.inverseBind.size() && skin.joints.size() <= engine::ModelSkin::kMaxJoints);
            for (int j : skin.joints) Check(j >= 0 && j < static_cast<int>(model->nodes.size()));
            const engine::ModelMesh& mesh = model->meshes[static_cast<std::size_t>(n.mesh)];
            for (std::size_t v = 0; v < mesh.joints.size(); ++v)
                for (int k = 0; k < 4; ++k)
                    Check(mesh.weights[v][static_cast<std::size_t>(k)] <= 0 || mesh.joints[v][static_cast<std::size_t>(k)] < skin.joints.size());
        }
        (void)model->NodePoint(static_cast<int>(i));
    }
    for (const engine::ModelMesh& m : model->meshes) {
        Check(m.indices.size() % 3 == 0);
        Check(m.texture < static_cast<int>(model->textures.size()));
        if (m.texture >= 0) {
            const engine::Texture& t = *model->textures[static_cast<std::size_t>(m.texture)];
            Check(t.width > 0 && t.height > 0 && t.pixels.size() == static_cast<std::size_t>(t.width) * t.height * 4);
        }
        if (m.skinned()) Check(m.joints.size() == m.vertices.size() && m.weights.size() == m.vertices.size());
        for (std::uint32_t idx : m.indices) Check(idx < m.vertices.size());
        for (const engine::ModelVertex& v : m.vertices) Check(Finite(v.position) && Finite(v.normal));
    }
    Check(Finite(model->boundsMin) && Finite(model->boundsMax));
    // Every clip samples at its start, its middle, past its end and at a time that is not a number.
    std::vector<engine::ModelPose> poses;
    for (const engine::ModelClip& clip : model->clips) {
        for (const engine::ModelChannel& ch : clip.channels) {
            Check(ch.node >= 0 && ch.node < static_cast<int>(model->nodes.size()));
            Check(ch.values.size() == ch.times.size() * (ch.path == engine::ChannelPath::Rotation ? 4u : 3u));
        }
        for (float t : {0.0f, clip.duration / 2, clip.duration * 3 + 0.1f, -1.0f, NAN}) {
            model->SampleClip(clip, t, poses);
            Check(poses.size() == model->nodes.size());
            for (const engine::ModelPose& p : poses) Check(Finite(p.position) && Finite(p.scale));
        }
    }
    return 0;
}
