#pragma once
// Turns the visible mesh renderers of one camera into a few big vertex arrays: every object is
// transformed and lit on the CPU (one directional light plus ambient, per vertex) and appended to
// the opaque or the transparent bucket. The software GL driver runs vertex work on the calling
// thread and pays per draw call, so a handful of large draws of pre-lit vertices is its fastest
// form; instancing would not help it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/model/Model.h"
#include "engine/render/Matrix4.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine::render {

struct BatchVertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
    // How much of the colour the directional light gave (0..255): what a shadow takes away.
    std::uint8_t direct = 0, pad0 = 0, pad1 = 0, pad2 = 0;
    float u = 0, v = 0;  // into the item's texture, when it has one
};
static_assert(sizeof(BatchVertex) == 28);

// A stretch of a bucket's indices drawn from one texture (none: colours alone), in one draw.
struct BatchRun {
    const std::shared_ptr<const Texture>* texture = nullptr;
    std::size_t first = 0, count = 0;
};

struct SceneLighting {
    Vector3 lightDirection{0.3f, -1, 0.5f};  // where the light travels; need not be normalised
    Color lightColor{1, 1, 1, 1};
    float intensity = 1;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    bool hasLight = true;
    float emission = 0;  // how much of the models' own light shows (the sky's glow)
};

struct MeshItem {
    PrimitiveShape shape = PrimitiveShape::Box;
    Matrix4 world;
    Color color;
    bool unlit = false;  // colour as is (sky-like or emissive materials)
    int layer = 0;
    const ModelMesh* model = nullptr;  // drawn instead of the shape; held by the model library
    // The model part's base colour picture, or the material's on a shape; held by the model library
    // or the scene collector for the frame.
    const std::shared_ptr<const Texture>* texture = nullptr;
    bool castShadows = true;
    // Which renderer (and model part) this is, the same every frame while it lives; 0 for none. A
    // shadow map kept across frames knows its casters by it.
    std::uintptr_t id = 0;
};

// How the casters of a shadow map kept across frames are chosen (see SetShadowCasters).
enum class ShadowKeep {
    Off,     // every caster is drawn into the map each frame
    Keep,    // the kept map still holds the casters that have not moved: only the others are drawn
    Redraw,  // the kept map is drawn again from every caster (the shadowed square moved)
};

class MeshBatcher {
public:
    // Culls against the view-projection and fills the buckets; `eye` sorts the transparent ones
    // back to front.
    // Only items whose layer bit is in cullingMask are drawn.
    void Build(const std::vector<MeshItem>& items, const Matrix4& viewProjection, Vector3 eye,
               const SceneLighting& lighting, std::uint32_t cullingMask = 0xFFFFFFFFu);
    // Frames a caster stands still before a redrawn kept map takes it.
    static constexpr int kStandingFrames = 30;
    // Standing casters outside the kept map, in indices, that have it redrawn (or a quarter of the
    // kept map's own, if more).
    static constexpr std::size_t kRedrawAtIndices = 6000;
    // Opaque items no taller than this (metres) cast no shadow: see FlatLayer.
    static constexpr float kFlatLayerHeight = 0.25f;
    // Which opaque items go into the shadow pass: those that cast and lie within `radius` of `centre`
    // (the shadowed square). Set before Build; a radius of 0 takes none.
    // With `keep`, casters that stood still since the kept map was drawn stay out of this frame's caster
    // lists; one that moved, or left the scene, makes Build redraw the kept map (Keep becomes Redraw).
    void SetShadowCasters(Vector3 centre, float radius, ShadowKeep keep = ShadowKeep::Off) {
        casterCentre_ = centre, casterRadius_ = radius, keep_ = keep;
    }
    // What Build chose: Redraw when the kept map is to be drawn again from casterIndices(), Keep when
    // it stands and only the moving casters are drawn over a copy of it.
    ShadowKeep shadowKeep() const { return keep_; }
    // With a kept map: the casters drawn over its copy each frame (moved, new, or without an id).
    const std::vector<std::uint32_t>& movingCasterIndices() const { return movingCasters_; }
    const std::vector<std::uint32_t>& movingClosedCasterIndices() const { return movingClosedCasters_; }
    // Items crossing the segment from `from` to `to` are drawn with their opacity times `opacity`
    // (scenery between the camera and what it follows). Set before Build; off until set.
    void SetFade(bool on, Vector3 from = {}, Vector3 to = {}, float opacity = 1) {
        fadeOn_ = on, fadeFrom_ = from, fadeTo_ = to, fadeOpacity_ = opacity;
    }
    int faded() const { return static_cast<int>(faded_.size()); }
    // Indices into the opaque vertices of the items that cast shadows: model parts (cast with both
    // faces), then closed primitive shapes (cast with their back faces alone).
    const std::vector<std::uint32_t>& casterIndices() const { return casters_; }
    const std::vector<std::uint32_t>& closedCasterIndices() const { return closedCasters_; }
    // The opaque indices start with the faces of the items that reach into the shadowed square and
    // that the light reaches (a shadow may fall on them); this many. The rest need no shadow lookup.
    std::size_t shadowedIndexCount() const { return shadowedIndices_; }

    const std::vector<BatchVertex>& opaqueVertices() const { return opaque_.vertices; }
    const std::vector<std::uint32_t>& opaqueIndices() const { return opaque_.indices; }
    const std::vector<BatchVertex>& transparentVertices() const { return transparent_.vertices; }
    const std::vector<std::uint32_t>& transparentIndices() const { return transparent_.indices; }
    // The buckets' indices cut where the texture changes (and, opaque, where the shadowed part ends).
    const std::vector<BatchRun>& opaqueRuns() const { return opaque_.runs; }
    const std::vector<BatchRun>& transparentRuns() const { return transparent_.runs; }
    int drawn() const { return drawn_; }
    int culled() const { return culled_; }

private:
    struct Bucket {
        std::vector<BatchVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<BatchRun> runs;
        bool cut = true;  // the next item starts a run of its own
        void Clear() {
            vertices.clear();
            indices.clear();
            runs.clear();
            cut = true;
        }
    };
    void Append(Bucket& bucket, const MeshItem& item, const SceneLighting& lighting, Vector3 lightToward);
    void SetAsideTurnedAway(std::size_t firstIndex);
    void CheckKeptCasters(const std::vector<MeshItem>& items);
    bool InKeptMap(const MeshItem& item) const;

    Bucket opaque_, transparent_;
    std::vector<std::uint32_t> casters_, closedCasters_, movingCasters_, movingClosedCasters_;
    ShadowKeep keep_ = ShadowKeep::Off;
    struct KeptCaster {
        Matrix4 world;
        unsigned seen = 0;  // the last Build that found it
    };
    std::unordered_map<std::uintptr_t, KeptCaster> kept_;  // what the kept map was drawn from
    // The casters of the last and this Build with their placements and how many Builds in a row they
    // stood still, sorted by id. Only one that stood still kStandingFrames goes into a redrawn map: a
    // car driving by stays a moving caster, and so does a body that physics moves on most frames only
    // (its steps come at another rate than the frames).
    struct SeenCaster {
        std::uintptr_t id;
        Matrix4 world;
        int still;
    };
    std::vector<SeenCaster> lastCasters_, theseCasters_;
    int FramesStill(const MeshItem& item) const;
    std::size_t keptIndices_ = 0;  // what the kept map was drawn from
    bool redrawSoon_ = false;
    unsigned build_ = 0;
    std::vector<std::uint32_t> turnedAway_;  // faces of the shadowed run that the light does not reach
    std::size_t shadowedIndices_ = 0;
    bool fadeOn_ = false;
    Vector3 fadeFrom_, fadeTo_;
    float fadeOpacity_ = 1;
    std::vector<MeshItem> faded_;  // see-through copies, reserved up front so pointers stay valid
    Vector3 casterCentre_;
    float casterRadius_ = 0;
    std::vector<std::pair<float, const MeshItem*>> sorted_, opaqueSorted_;
    int drawn_ = 0, culled_ = 0;
};

}  // namespace engine::render
