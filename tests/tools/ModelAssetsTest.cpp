// The shipped models: what the model generator writes, that each reads back with the rig the
// scenes rely on and the size of the colliders it stands for, and how the reader treats bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/Matrix4.h"
#include "tools/model_maker/ModelMaker.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(HR_SOURCE_DIR) / "assets";
using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Model Load(const std::string& name) {
    auto m = ReadGlb(ReadBytes(kAssets / "models" / (name + ".glb")), name);
    EXPECT_TRUE(m) << m.error();
    return m ? std::move(*m) : Model{};
}

void Put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void PutFloats(Bytes& bin, std::initializer_list<float> values) {
    for (float f : values) {
        std::uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        bin.insert(bin.end(), raw, raw + 4);
    }
}

// A glTF binary of one triangle in glTF's own axes: (1,0,0), (0,1,0), (0,0,1), wound 0-1-2. `edit`
// changes the document before it is written; `extra` floats follow the triangle's 44 bytes in the
// buffer (for the edit's own accessors).
Bytes Triangle(const std::function<void(nlohmann::json&)>& edit = {},
               std::initializer_list<float> extra = {}) {
    Bytes bin;
    PutFloats(bin, {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f});
    for (std::uint16_t i : {0, 1, 2, 0}) bin.insert(bin.end(), {static_cast<std::uint8_t>(i), 0});  // padded
    PutFloats(bin, extra);
    nlohmann::json j = {{"asset", {{"version", "2.0"}}},
                        {"scene", 0},
                        {"scenes", {{{"nodes", {0}}}}},
                        {"nodes",
                         {{{"name", "Root"}, {"children", {1}}},
                          {{"name", "Part"}, {"mesh", 0}, {"translation", {2, 0, 0}}}}},
                        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
                        {"accessors",
                         {{{"bufferView", 0},
                           {"componentType", 5126},
                           {"count", 3},
                           {"type", "VEC3"},
                           {"min", {0, 0, 0}},
                           {"max", {1, 1, 1}}},
                          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
                        {"bufferViews",
                         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
                        {"buffers", {{{"byteLength", bin.size()}}}}};
    if (edit) edit(j);
    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    Bytes out;
    Put32(out, 0x46546C67u);
    Put32(out, 2);
    Put32(out, static_cast<std::uint32_t>(28 + text.size() + bin.size()));
    Put32(out, static_cast<std::uint32_t>(text.size()));
    Put32(out, 0x4E4F534Au);
    out.insert(out.end(), text.begin(), text.end());
    Put32(out, static_cast<std::uint32_t>(bin.size()));
    Put32(out, 0x004E4942u);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// Extents along one axis: the model's and the collider's, within a tenth of the collider's size.
void ExpectSpan(const char* what, float lo, float hi, float wantLo, float wantHi) {
    const float size = wantHi - wantLo;
    EXPECT_NEAR(hi - lo, size, 0.1f * size) << what << " size";
    EXPECT_NEAR((hi + lo) / 2, (wantHi + wantLo) / 2, 0.1f * size) << what << " centre";
}

}  // namespace

TEST(ModelAssets, CheckedInModelsAreTheGeneratorsOutput) {
    std::set<std::string> generated;
    for (const auto& [name, bytes] : model_maker::Files()) {
        generated.insert(name);
        EXPECT_TRUE(ReadBytes(kAssets / "models" / name) == bytes)
            << name << " differs (run hr_make_models assets)";
    }
    for (const auto& entry : fs::directory_iterator(kAssets / "models"))
        EXPECT_TRUE(generated.count(entry.path().filename().string())) << entry.path() << " is not generated";
}

TEST(ModelAssets, EveryModelTheDocumentsNameLoads) {
    ModelLibrary::Clear();
    ModelLibrary::SetRoot(kAssets.string());
    Log::Clear();
    std::set<std::string> named;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("model") && j["model"].is_string()) named.insert(j["model"].get<std::string>());
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            std::ifstream in(entry.path());
            walk(nlohmann::json::parse(in));
        }
    EXPECT_GE(named.size(), 22u);  // ten bikes, six heroes standing and riding
    for (const std::string& m : named) EXPECT_TRUE(ModelLibrary::Find(m)) << m;
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    // A name that could reach outside the models folder is refused, once.
    EXPECT_FALSE(ModelLibrary::Find("model:../settings"));
    EXPECT_FALSE(ModelLibrary::Find("model:../settings"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    ModelLibrary::Clear();
}

// The bike model stands for the riding bike's chassis box and its two wheel spheres; the hero model
// for the on-foot hero's capsule (its origin at the capsule's foot).
TEST(ModelAssets, ModelsHaveTheirRigAndTheSizeOfTheirColliders) {
    for (int b = 1; b <= 10; ++b) {
        const Model m = Load("Bike" + std::to_string(b));
        for (const std::string& node : model_maker::kBikeRigNodes)
            EXPECT_GE(m.FindNode(node), 0) << b << " " << node;
        // Wheel hubs where the physics puts them.
        const Vector3 front = m.NodePoint(m.FindNode("FrontWheel")),
                      back = m.NodePoint(m.FindNode("BackWheel"));
        EXPECT_NEAR(front.z, 0.75f, 0.01f);
        EXPECT_NEAR(back.z, -0.75f, 0.01f);
        EXPECT_NEAR(front.y, -0.35f, 0.01f);
        const std::string what = "Bike" + std::to_string(b);
        ExpectSpan((what + " x").c_str(), m.boundsMin.x, m.boundsMax.x, -0.25f, 0.25f);
        ExpectSpan((what + " y").c_str(), m.boundsMin.y, m.boundsMax.y, -0.35f - 0.33f, 0.35f);
        ExpectSpan((what + " z").c_str(), m.boundsMin.z, m.boundsMax.z, -0.75f - 0.33f, 0.75f + 0.33f);
    }
    for (int h = 1; h <= 6; ++h)
        for (const char* kind : {"Hero", "Rider"}) {
            const Model m = Load(kind + std::to_string(h));
            for (const std::string& node : model_maker::kHeroRigNodes)
                EXPECT_GE(m.FindNode(node), 0) << kind << h << " " << node;
            if (std::string(kind) == "Hero") {
                ExpectSpan(("Hero" + std::to_string(h) + " height").c_str(), m.boundsMin.y, m.boundsMax.y, 0,
                           1.8f);
                EXPECT_LT(m.boundsMax.x - m.boundsMin.x, 1.0f);
            } else {
                // Seated on the bike: hands at the handlebar, feet above the ground.
                const Vector3 hand = m.NodePoint(m.FindNode("HandR"));
                EXPECT_NEAR(hand.z, 0.5f, 0.12f) << "Rider" << h;
                EXPECT_NEAR(hand.y, 0.35f, 0.15f) << "Rider" << h;
                EXPECT_GT(m.boundsMin.y, -0.68f) << "Rider" << h;
            }
        }
}

// The city's models stand for the colliders the level scene gives them: a block's box at full size,
// the ramp's unit box (scaled by the scene), a ring's 3 × 3 trigger, a tree's trunk. The lamp's head
// hangs over the road from the top of its pole.
TEST(ModelAssets, PropsMatchTheirColliders) {
    struct Case {
        std::string model;
        Vector3 lo, hi;    // the collider's box in the model's space
        std::string node;  // measure this node's part alone (empty: the whole model)
    };
    std::vector<Case> cases = {
        {"Ramp", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, ""},
        {"Ring", {-1.5f, -1.5f, -0.15f}, {1.5f, 1.5f, 0.15f}, ""},
        {"Tree", {-0.2f, 0, -0.2f}, {0.2f, 2.4f, 0.2f}, "Trunk"},
        {"StreetLamp", {-0.17f, 0, -0.17f}, {0.17f, 6, 0.17f}, "Pole"},
        {"Car", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, ""},
    };
    for (float h : model_maker::kBuildingHeights)
        cases.push_back(
            {"Building" + std::to_string(static_cast<int>(h)), {-9, -h / 2, -12}, {9, h / 2, 12}, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Model m = Load(c.model);
        Vector3 lo = m.boundsMin, hi = m.boundsMax;
        if (!c.node.empty()) {
            const int n = m.FindNode(c.node);
            ASSERT_GE(n, 0);
            const ModelMesh& mesh =
                m.meshes.at(static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(n)].mesh));
            // The pole's own part also holds its arm: take the part's box below the arm.
            lo = m.NodePoint(n, mesh.boundsMin), hi = m.NodePoint(n, mesh.boundsMax);
            if (c.model == "StreetLamp") hi.x = lo.x + (c.hi.x - c.lo.x);
        }
        ExpectSpan("x", lo.x, hi.x, c.lo.x, c.hi.x);
        ExpectSpan("y", lo.y, hi.y, c.lo.y, c.hi.y);
        ExpectSpan("z", lo.z, hi.z, c.lo.z, c.hi.z);
    }
    const Model lamp = Load("StreetLamp");
    const Vector3 head = lamp.NodePoint(lamp.FindNode("Light"));
    EXPECT_GT(head.x, 1.2f) << "over the road, away from the pole";
    EXPECT_NEAR(head.y, 5.75f, 0.3f);
}

// Lit windows and lamp heads carry their own light; walls and poles do not.
TEST(ModelAssets, WindowsAndLampsGlow) {
    auto glowOf = [](const Model& m, const char* node) {
        const int n = m.FindNode(node);
        EXPECT_GE(n, 0) << node;
        if (n < 0) return 0.0f;
        const ModelVertex& v =
            m.meshes.at(static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(n)].mesh)).vertices.at(0);
        return v.emissive.r + v.emissive.g + v.emissive.b;
    };
    const Model block = Load("Building16"), lamp = Load("StreetLamp");
    EXPECT_GT(glowOf(block, "LitWindows"), 1.5f);
    EXPECT_EQ(glowOf(block, "Windows"), 0.0f);
    EXPECT_EQ(glowOf(block, "Walls"), 0.0f);
    EXPECT_GT(glowOf(lamp, "Light"), 1.5f);
    EXPECT_EQ(glowOf(lamp, "Pole"), 0.0f);
}

// glTF is right-handed; the game's world is left-handed: X is mirrored and the winding turned so the
// triangle still faces outwards.
TEST(GlbReader, MirrorsXAndKeepsTheTriangleFacingOut) {
    auto m = ReadGlb(Triangle(), "tri");
    ASSERT_TRUE(m) << m.error();
    ASSERT_EQ(m->nodes.size(), 2u);
    EXPECT_EQ(m->nodes[1].parent, 0);
    EXPECT_FLOAT_EQ(m->NodePoint(1).x, -2);
    const ModelMesh& mesh = m->meshes.at(0);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, -1);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    // Normals made from the triangle point away from the origin, as the file's winding says.
    const Vector3 n = mesh.vertices[0].normal;
    EXPECT_GT(Dot(n, Vector3{-1, 1, 1}), 0.9f);
    EXPECT_FLOAT_EQ(m->boundsMin.x, -3);
}

// Colour factors out of range are held to 0..1, so one part cannot blow out or blacken the frame.
TEST(GlbReader, ColourFactorsAreHeldToOneAndZero) {
    auto m = ReadGlb(Triangle([](auto& j) {
                         j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {2, -1, 0.5, 1}}}},
                                            {"emissiveFactor", {1e30, -3, 0.25}}}};
                         j["meshes"][0]["primitives"][0]["material"] = 0;
                     }),
                     "factors");
    ASSERT_TRUE(m) << m.error();
    const ModelVertex& v = m->meshes.at(0).vertices.at(0);
    EXPECT_EQ(v.color.r, 1.0f);
    EXPECT_EQ(v.color.g, 0.0f);
    EXPECT_EQ(v.color.b, 0.5f);
    EXPECT_EQ(v.emissive.r, 1.0f);
    EXPECT_EQ(v.emissive.g, 0.0f);
    EXPECT_EQ(v.emissive.b, 0.25f);
}

// A clip read from the file: a rotation keyed linearly and a translation held by steps, on nodes
// named by their file index; sampled between keys, and looping past the end.
struct ClipFile {
    // Times 0, 1, 2; the part turns 0° → 90° → 0° about the file's Y; the root steps up 0 → 1 → 2 m.
    static Bytes Make(const std::function<void(nlohmann::json&)>& more = {}) {
        const float s = std::sqrt(0.5f);
        return Triangle(
            [&](nlohmann::json& j) {
                auto& acc = j["accessors"];
                acc.push_back({{"bufferView", 2},
                               {"componentType", 5126},
                               {"count", 3},
                               {"type", "SCALAR"},
                               {"min", {0}},
                               {"max", {2}}});
                acc.push_back({{"bufferView", 3}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}});
                acc.push_back({{"bufferView", 4}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}});
                auto& views = j["bufferViews"];
                views.push_back({{"buffer", 0}, {"byteOffset", 44}, {"byteLength", 12}});
                views.push_back({{"buffer", 0}, {"byteOffset", 56}, {"byteLength", 48}});
                views.push_back({{"buffer", 0}, {"byteOffset", 104}, {"byteLength", 36}});
                j["buffers"][0]["byteLength"] = 140;
                j["animations"] = {{{"name", "Wave"},
                                    {"channels",
                                     {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                      {{"sampler", 1}, {"target", {{"node", 0}, {"path", "translation"}}}}}},
                                    {"samplers",
                                     {{{"input", 2}, {"output", 3}},
                                      {{"input", 2}, {"output", 4}, {"interpolation", "STEP"}}}}}};
                if (more) more(j);
            },
            {0, 1, 2, 0, 0, 0, 1, 0, s, 0, s, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0});
    }
};

TEST(GlbReader, ReadsClipsAndSamplesThemBetweenKeys) {
    auto m = ReadGlb(ClipFile::Make(), "clip");
    ASSERT_TRUE(m) << m.error();
    const ModelClip* wave = m->FindClip("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(m->FindClip("Walk"), nullptr);
    EXPECT_FLOAT_EQ(wave->duration, 2);
    std::vector<ModelPose> poses;
    struct Case {
        float time, turnDegrees, rootY;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0.5f, 45, 0}, Case{1, 90, 1}, Case{1.5f, 45, 1},
                          Case{2.5f, 45, 0} /* looped */, Case{-0.5f, 45, 1} /* before the start */}) {
        SCOPED_TRACE(c.time);
        m->SampleClip(*wave, c.time, poses);
        ASSERT_EQ(poses.size(), 2u);
        EXPECT_NEAR(Quaternion::Angle(poses[1].rotation, Quaternion{}), c.turnDegrees, 0.5f);
        EXPECT_NEAR(poses[0].position.y, c.rootY, 1e-4f);
        EXPECT_FLOAT_EQ(poses[1].position.x, -2) << "a node without a channel keeps its rest placement";
    }
    // The turn is mirrored into the game's axes, as the nodes are: +90° about Y becomes -90°.
    m->SampleClip(*wave, 1, poses);
    EXPECT_LT((poses[1].rotation * Vector3::Forward() - Vector3{-1, 0, 0}).Length(), 1e-3f);
}

TEST(GlbReader, DamagedClipsAreErrors) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"MissingSampler", [](auto& j) { j["animations"][0]["channels"][0]["sampler"] = 7; }, "sampler"},
        {"NodeOutsideTheScene", [](auto& j) { j["animations"][0]["channels"][0]["target"]["node"] = 5; },
         "not in the scene"},
        {"FewerValuesThanKeys", [](auto& j) { j["accessors"][3]["count"] = 2; }, "differ in number"},
        // Times 1, 0, 0: read from the translation keys.
        {"TimesRunBackwards",
         [](auto& j) { j["accessors"][2]["bufferView"] = 4, j["accessors"][2]["byteOffset"] = 16; },
         "backwards"},
        {"ValuesAsIndices", [](auto& j) { j["accessors"][3]["componentType"] = 5125; }, "unexpected type"},
    };
    for (const Case& c : cases) {
        auto m = ReadGlb(ClipFile::Make(c.edit), "bad-clip");
        EXPECT_FALSE(m) << c.name;
        if (!m) {
            EXPECT_NE(m.error().find(c.says), std::string::npos) << c.name << ": " << m.error();
        }
    }
}

// Every hero model carries the five clips the animator plays, each a loop that ends where it starts.
TEST(ModelAssets, HeroesCarryTheirClipsAsLoops) {
    for (int h = 1; h <= 6; ++h)
        for (const char* kind : {"Hero", "Rider"}) {
            SCOPED_TRACE(kind + std::to_string(h));
            const Model m = Load(kind + std::to_string(h));
            std::vector<ModelPose> start, end;
            for (const char* name : {"Idle", "Walk", "Run", "Punch", "Ride"}) {
                const ModelClip* clip = m.FindClip(name);
                ASSERT_NE(clip, nullptr) << name;
                EXPECT_GT(clip->duration, 0.5f) << name;
                EXPECT_FALSE(clip->channels.empty()) << name;
                m.SampleClip(*clip, 0, start);
                m.SampleClip(*clip, clip->duration * 0.999f, end);
                for (std::size_t n = 0; n < start.size(); ++n)
                    EXPECT_LT(Quaternion::Angle(start[n].rotation, end[n].rotation), 3.0f)
                        << name << " " << n;
            }
        }
}

// A .glb with its document changed by `edit` (its binary chunk kept as it is).
Bytes EditGlb(const Bytes& glb, const std::function<void(nlohmann::json&)>& edit) {
    std::uint32_t jsonLength = 0;
    std::memcpy(&jsonLength, glb.data() + 12, 4);
    nlohmann::json j = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    edit(j);
    std::string text = j.dump();
    while (text.size() % 4) text.push_back(' ');
    const Bytes bin(glb.begin() + 20 + jsonLength, glb.end());  // its own header and bytes
    Bytes out;
    Put32(out, 0x46546C67u);
    Put32(out, 2);
    Put32(out, static_cast<std::uint32_t>(20 + text.size() + bin.size()));
    Put32(out, static_cast<std::uint32_t>(text.size()));
    Put32(out, 0x4E4F534Au);
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// Where a skinned mesh's vertices go with the nodes posed: each by its joints' placement now times
// their inverse bind matrices, weighted.
std::vector<Vector3> Skin(const Model& m, int meshNode, const std::vector<ModelPose>& poses) {
    std::vector<render::Matrix4> world(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const render::Matrix4 local =
            render::Matrix4::TRS(poses[i].position, poses[i].rotation, poses[i].scale);
        world[i] =
            m.nodes[i].parent >= 0 ? world[static_cast<std::size_t>(m.nodes[i].parent)] * local : local;
    }
    const ModelNode& node = m.nodes[static_cast<std::size_t>(meshNode)];
    const ModelSkin& skin = m.skins.at(static_cast<std::size_t>(node.skin));
    const ModelMesh& mesh = m.meshes.at(static_cast<std::size_t>(node.mesh));
    std::vector<Vector3> out;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        Vector3 p;
        for (int k = 0; k < 4; ++k) {
            const float w = mesh.weights[v][static_cast<std::size_t>(k)];
            if (w <= 0) continue;
            const std::size_t j = mesh.joints[v][static_cast<std::size_t>(k)];
            render::Matrix4 bind;
            std::copy(skin.inverseBind[j].begin(), skin.inverseBind[j].end(), bind.m);
            p = p + (world[static_cast<std::size_t>(skin.joints[j])] * bind)
                            .MultiplyPoint(mesh.vertices[v].position) *
                        w;
        }
        out.push_back(p);
    }
    return out;
}

// Every hero is one mesh skinned over its rig: at rest the skin leaves the bind pose where it is, and
// the punch clip carries the right fist forward with its joint while the feet stay put.
TEST(ModelAssets, HeroesAreSkinnedOverTheirRig) {
    for (const char* name : {"Hero1", "Hero4", "Rider2"}) {
        SCOPED_TRACE(name);
        const Model m = Load(name);
        int meshNode = -1;
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            if (m.nodes[i].mesh >= 0) {
                EXPECT_EQ(meshNode, -1) << "one mesh only";
                meshNode = static_cast<int>(i);
            }
        ASSERT_GE(meshNode, 0);
        ASSERT_TRUE(
            m.meshes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(meshNode)].mesh)].skinned());
        const ModelSkin& skin =
            m.skins.at(static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(meshNode)].skin));
        for (const std::string& joint : model_maker::kHeroRigNodes)
            EXPECT_NE(std::find(skin.joints.begin(), skin.joints.end(), m.FindNode(joint)), skin.joints.end())
                << joint;
        std::vector<ModelPose> rest;
        for (const ModelNode& n : m.nodes) rest.push_back(n.local);
        const std::vector<Vector3> still = Skin(m, meshNode, rest);
        const ModelMesh& mesh =
            m.meshes[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(meshNode)].mesh)];
        for (std::size_t v = 0; v < still.size(); v += 17)
            EXPECT_LT((still[v] - mesh.vertices[v].position).Length(), 1e-3f) << v;
        std::vector<ModelPose> punching;
        m.SampleClip(*m.FindClip("Punch"), 0.15f, punching);  // the right jab at full reach
        const std::vector<Vector3> moved = Skin(m, meshNode, punching);
        const auto jointOf = [&](const char* node) {
            return static_cast<std::uint8_t>(
                std::find(skin.joints.begin(), skin.joints.end(), m.FindNode(node)) - skin.joints.begin());
        };
        float fist = 0, boot = 0;
        for (std::size_t v = 0; v < moved.size(); ++v) {
            if (mesh.joints[v][0] == jointOf("HandR")) fist = std::max(fist, moved[v].z - still[v].z);
            if (mesh.joints[v][0] == jointOf("Hips")) boot = std::max(boot, (moved[v] - still[v]).Length());
        }
        if (std::string(name) != "Rider2") {  // seated, the rider's arms reach the bar already
            EXPECT_GT(fist, 0.3f) << "the fist goes forward";
        }
        EXPECT_LT(boot, 1e-3f) << "the hips stay where they are";
    }
}

TEST(GlbReader, DamagedSkinsAreErrors) {
    const Bytes hero = ReadBytes(kAssets / "models" / "Hero1.glb");
    ASSERT_TRUE(ReadGlb(EditGlb(hero, [](auto&) {}), "same"));
    auto body = [](nlohmann::json& j) -> nlohmann::json& {
        for (auto& n : j["nodes"])
            if (n.contains("skin")) return n;
        return j["nodes"][0];
    };
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"JointOutsideTheFile", [](auto& j) { j["skins"][0]["joints"][0] = 9999; }, "not in the scene"},
        {"MoreJointsThanTheShaderHolds",
         [](auto& j) {
             for (int k = 0; k < 40; ++k) j["skins"][0]["joints"].push_back(0);
         },
         "32 joints"},
        {"SkinnedMeshWithoutItsSkin", [&](auto& j) { body(j).erase("skin"); }, "without its skin"},
        {"TooFewBindMatrices",
         [](nlohmann::json& j) {
             j["accessors"][j["skins"][0]["inverseBindMatrices"].get<int>()]["count"] = 3;
         },
         "one bind matrix per joint"},
        {"FewerJointsThanTheVerticesName", [](auto& j) { j["skins"][0]["joints"] = {1}; }, ""},
    };
    for (const Case& c : cases) {
        auto m = ReadGlb(EditGlb(hero, c.edit), "bad-skin");
        EXPECT_FALSE(m) << c.name;
        if (!m) {
            EXPECT_NE(m.error().find(c.says), std::string::npos) << c.name << ": " << m.error();
        }
    }
}

// A block's walls carry their brick picture from the file, with coordinates that repeat it every two
// metres; the picture is decoded and kept with the model. A picture that is not one is an error.
TEST(GlbReader, ReadsABaseColourTextureFromTheFile) {
    const Model m = Load("Building8");
    const int walls = m.FindNode("Walls");
    ASSERT_GE(walls, 0);
    const ModelMesh& mesh =
        m.meshes.at(static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(walls)].mesh));
    ASSERT_GE(mesh.texture, 0);
    const Texture& picture = *m.textures.at(static_cast<std::size_t>(mesh.texture));
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 64);
    float lo = 1e9f, hi = -1e9f;
    for (const ModelVertex& v : mesh.vertices) lo = std::min(lo, v.u), hi = std::max(hi, v.u);
    EXPECT_NEAR(hi - lo, 24.0f / 2, 0.01f) << "the 24 m side holds twelve repeats";
    // Parts without a picture have none.
    const int ledge = m.FindNode("Ledge");
    EXPECT_EQ(m.meshes.at(static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(ledge)].mesh)).texture,
              -1);

    const Bytes file = ReadBytes(kAssets / "models" / "Building8.glb");
    // The picture's bytes pointed at the positions instead: not a picture.
    auto bad =
        ReadGlb(EditGlb(file, [](nlohmann::json& j) { j["images"][0]["bufferView"] = 0; }), "bad-picture");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("image 0"), std::string::npos) << bad.error();
    auto missing =
        ReadGlb(EditGlb(file, [](nlohmann::json& j) { j["images"][0]["bufferView"] = 999; }), "no-view");
    EXPECT_FALSE(missing);
}

TEST(GlbReader, DamagedFilesAreErrorsNotCrashes) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"IndexPastTheLastVertex", [](auto& j) { j["accessors"][1]["count"] = 4; }, "past"},
        {"AccessorLongerThanItsView", [](auto& j) { j["accessors"][0]["count"] = 30; }, ""},
        {"MissingAccessor", [](auto& j) { j["meshes"][0]["primitives"][0]["indices"] = 9; }, ""},
        {"NodeInItsOwnSubtree", [](auto& j) { j["nodes"][1]["children"] = {0}; }, ""},
        {"NoPositions", [](auto& j) { j["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }, ""},
        {"LinesNotTriangles", [](auto& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }, "triangle"},
        {"NothingToDraw", [](auto& j) { j["nodes"][1].erase("mesh"); }, "no triangles"},
    };
    for (const Case& c : cases) {
        auto m = ReadGlb(Triangle(c.edit), "bad.glb");
        EXPECT_FALSE(m) << c.name;
        if (!m) {
            EXPECT_NE(m.error().find(c.says), std::string::npos) << c.name << ": " << m.error();
        }
    }
    // Every cut of a good file, and some flipped bytes.
    const Bytes good = Triangle();
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadGlb(Bytes(good.begin(), good.begin() + static_cast<long>(n)), "cut")) << n;
    for (std::size_t at = 0; at < good.size(); at += 7) {
        Bytes bad = good;
        bad[at] ^= 0xFF;
        (void)ReadGlb(bad, "flipped");
    }
}
