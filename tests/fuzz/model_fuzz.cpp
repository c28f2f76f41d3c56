// Model files from hostile bytes: read them, and when one reads, every index, parent and channel it
// holds points inside the model, so a renderer or the animator can walk it without checks of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/model/Model.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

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
        (void)model->NodePoint(static_cast<int>(i));
    }
    for (const engine::ModelMesh& m : model->meshes) {
        Check(m.indices.size() % 3 == 0);
        for (std::uint32_t idx : m.indices) Check(idx < m.vertices.size());
        for (const engine::ModelVertex& v : m.vertices) Check(Finite(v.position) && Finite(v.normal));
    }
    Check(Finite(model->boundsMin) && Finite(model->boundsMax));
    return 0;
}
