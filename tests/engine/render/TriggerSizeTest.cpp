// Every zone, ground marker and ring of the shipped scenes is drawn at the size of its trigger: the
// visual's box, from the real primitive mesh through its transform, against the trigger's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model/ModelLibrary.h"
#include "engine/render/Matrix4.h"
#include "engine/render/PrimitiveMesh.h"

namespace {

using nlohmann::json;
using namespace engine;
using namespace engine::render;

// Reads three numbers as x, y and z. A missing key gives the caller's default, which matters for
// scale: left out, it has to mean one and not zero. A key that is present must hold at least three
// numbers.
Vector3 Vec(const json& t, const char* key, Vector3 otherwise) {
    if (!t.contains(key)) return otherwise;
    const json& v = t[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// An object without a transform gets the identity: no offset, no rotation and a scale of one.
Matrix4 LocalOf(const json& o) {
    const json t = o.value("transform", json::object());
    return Matrix4::TRS(Vec(t, "position", {}), Quaternion::Euler(Vec(t, "rotation", {})),
                        Vec(t, "scale", Vector3::One()));
}

// Returns the first component of that type, or null. The pointer leads into the given object and
// is good only as long as that object lives.
const json* ComponentOf(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const json& c : o["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Starts inside out, so the first point taken sets both ends. If no point is taken, Size() is
// about -2e9 on each axis, which no size comparison here accepts.
struct Extent {
    Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    Vector3 Size() const { return max - min; }
};

// The drawn box of a child's mesh in the trigger's own space (its scale included): the primitive's
// vertices, or the corners of the model's bounds.
Extent DrawnIn(const json& child, const Matrix4& triggerScale) {
    // The child must have a MeshRenderer, since the result of the search is used unchecked. Its
    // own transform applies first and the trigger's scale after it; the trigger's position and
    // rotation stay out, so the box is measured along the trigger's own axes.
    Extent e;
    const json& mr = *ComponentOf(child, "MeshRenderer");
    const Matrix4 m = triggerScale * LocalOf(child);
    auto take = [&](Vector3 local) {
        const Vector3 p = m.MultiplyPoint(local);
        e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
        e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
    };
    if (mr.contains("model")) {
        ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
        ModelPtr model = ModelLibrary::Find(mr["model"].get<std::string>());
        EXPECT_TRUE(model) << mr["model"];
        if (!model) return e;
        // Each bit of c picks one axis: c = 5 is binary 101 and takes the maximum x, the minimum y
        // and the maximum z. All eight corners are needed because a rotation can make any of them
        // the outermost.
        for (int c = 0; c < 8; ++c)
            take({c & 1 ? model->boundsMax.x : model->boundsMin.x,
                  c & 2 ? model->boundsMax.y : model->boundsMin.y,
                  c & 4 ? model->boundsMax.z : model->boundsMin.z});
        return e;
    }
    const auto shape = static_cast<PrimitiveShape>(mr["shape"].get<int>());
    for (const MeshVertex& v : GetPrimitiveMesh(shape).vertices) take(v.position);
    return e;
}

// Counts what was really compared, so a scene in which nothing is recognised as a marker or ring
// cannot pass.
struct Checked {
    int markers = 0, rings = 0;
};

// Walks the whole object tree, below triggers and other objects alike, and compares each trigger's
// marker children with it. The path of names is built up on the way for the failure messages.
void CheckScene(const std::string& file, Checked& checked) {
    std::ifstream in(file);
    const json scene = json::parse(in);
    std::function<void(const json&, const std::string&)> walk = [&](const json& o,
                                                                    const std::string& parent) {
        const std::string path = parent + "/" + o["name"].get<std::string>();
        const json* box = ComponentOf(o, "BoxCollider");
        if (box && box->value("isTrigger", false)) {
            const Vector3 size = Vec(*box, "size", Vector3::One());
            const json t = o.value("transform", json::object());
            const Matrix4 own = Matrix4::TRS({}, {}, Vec(t, "scale", Vector3::One()));
            const Vector3 s = Vec(t, "scale", Vector3::One());
            // A collider of size (2, 1, 2) under a scale of (5, 1, 5) is 10 wide. A one-unit plane
            // below it with a local scale of 2 also comes to 1 × 2 × 5 = 10. Only sizes are
            // compared, not centres.
            const Vector3 trigger{size.x * s.x, size.y * s.y, size.z * s.z};
            // value() returns a copy of the children; the loop keeps that copy alive, so the mesh
            // pointer below stays good for the whole pass.
            for (const json& child : o.value("children", json::array())) {
                const json* mesh = ComponentOf(child, "MeshRenderer");
                // Markers are planes and rings the ring model; other children (a suitcase, the default
                // cube) are not markers.
                if (!mesh) continue;
                const bool ringModel = mesh->value("model", "") == "model:Ring";
                if (!ringModel && (!mesh->contains("shape") || mesh->contains("model"))) continue;
                const int shape =
                    ringModel ? static_cast<int>(PrimitiveShape::Torus) : (*mesh)["shape"].get<int>();
                const Vector3 drawn = DrawnIn(child, own).Size();
                SCOPED_TRACE(path + "/" + child["name"].get<std::string>());
                if (shape == static_cast<int>(PrimitiveShape::Plane)) {  // a ground marker: its footprint
                    EXPECT_NEAR(drawn.x, trigger.x, 0.01f);
                    EXPECT_NEAR(drawn.z, trigger.z, 0.01f);
                    ++checked.markers;
                } else if (shape == static_cast<int>(PrimitiveShape::Torus)) {  // a ring: its hoop
                    // The hoop stands in x and y, and z is its thickness. That must be at least
                    // 0.2 and at most 0.01 more than the trigger's depth.
                    EXPECT_NEAR(drawn.x, trigger.x, 0.05f);
                    EXPECT_NEAR(drawn.y, trigger.y, 0.05f);
                    EXPECT_LE(drawn.z, trigger.z + 0.01f) << "thicker than its trigger";
                    EXPECT_GE(drawn.z, 0.2f) << "squashed flat";
                    ++checked.rings;
                }
            }
        }
        for (const json& c : o.value("children", json::array())) walk(c, path);
    };
    for (const json& o : scene["objects"]) walk(o, "");
}

TEST(TriggerSize, EveryMarkerAndRingIsDrawnAtItsTriggersSize) {
    Checked checked;
    // The counts are lower bounds, so added markers and rings do not break the test.
    CheckScene(std::string(HR_SOURCE_DIR) + "/assets/scenes/GameSceneLevels.json", checked);
    EXPECT_GE(checked.markers, 10) << "the levels' spots and zones";
    EXPECT_GE(checked.rings, 19) << "levels 3, 10 and 12's rings";
}

TEST(TriggerSize, PrimitivesAreOneUnitAcross) {
    for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Plane, PrimitiveShape::Torus}) {
        SCOPED_TRACE(static_cast<int>(shape));
        json mesh = json::object();
        // Shaped like an object of a scene, but without a transform: DrawnIn then measures the
        // bare primitive.
        mesh["components"] =
            json::array({json{{"type", "MeshRenderer"}, {"shape", static_cast<int>(shape)}}});
        Extent e = DrawnIn(mesh, Matrix4::TRS({}, {}, Vector3::One()));
        EXPECT_NEAR(e.Size().x, 1.0f, 1e-4f);
        EXPECT_NEAR(e.Size().z, 1.0f, 1e-4f);
    }
}

}  // namespace
