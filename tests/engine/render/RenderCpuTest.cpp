// The renderer's CPU side, without a display: meshes, culling, ordering, UTF-8, the glyph atlas and
// text layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/UiBatcher.h"

namespace engine::render {
namespace {

using text::DecodeUtf8;

// Walks the enum by number up to Count, so a shape added before Count is checked without touching
// this test. Each triangle's winding is compared with a direction known to point out of the shape.
TEST(PrimitiveMesh, EveryTriangleIsCounterClockwiseSeenFromOutside) {
    // Left-handed: counter-clockwise from outside means cross(b - a, c - a) points inwards.
    for (int s = 0; s < static_cast<int>(PrimitiveShape::Count); ++s) {
        SCOPED_TRACE(s);
        const PrimitiveMesh& mesh = GetPrimitiveMesh(static_cast<PrimitiveShape>(s));
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Faulty triangles are counted and checked once per shape, so a mesh wound the wrong way
        // gives one failure and not one per triangle.
        int wrong = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vector3 a = mesh.vertices[mesh.indices[i]].position,
                          b = mesh.vertices[mesh.indices[i + 1]].position,
                          c = mesh.vertices[mesh.indices[i + 2]].position;
            const Vector3 cross = Cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so this skips triangles
            // with a doubled area under 1e-6, whose direction would be mere rounding noise.
            if (cross.SqrLength() < 1e-12f) continue;  // a pole's sliver
            // The line from the origin to the triangle's centre points outwards only when the
            // shape bulges around its origin. The plane and the torus do not, so they replace it
            // below.
            Vector3 outward = (a + b + c) / 3;
            if (s == static_cast<int>(PrimitiveShape::Plane)) outward = Vector3::Up();
            if (s == static_cast<int>(PrimitiveShape::Torus)) {  // away from the tube's centre line
                Vector3 m = (a + b + c) / 3;
                // The nearest point on a circle of radius 0.4 around the Y axis. For a triangle at
                // m = (0.35, 0, 0), on the side of the hole, ring is (0.4, 0, 0) and outward
                // (-0.05, 0, 0); the plain centre would have pointed the opposite way.
                Vector3 ring = Vector3{m.x, 0, m.z}.Normalized() * 0.4f;  // the tube's centre line
                outward = m - ring;
            }
            // A right-angled result counts as wrong too: a correct face must point clearly inwards
            // here.
            if (Dot(cross, outward) >= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Sends one item at a time through a batcher of its own, so that drawn() can only be 0 or 1 and no
// case inherits anything from the one before.
TEST(MeshBatcher, CullsWhatTheCameraCannotSeeAndHonoursTheLayerMask) {
    // Camera at the origin looking along +Z, 60° vertical field of view, 16:9.
    const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 100) * Matrix4::View({}, {});
    struct Case {
        const char* what;
        Vector3 position;
        float scale;
        int layer;
        std::uint32_t mask;
        bool drawn;
    };
    // At z = 10 the view reaches 10 * tan 30° = 5.8 up and 5.8 * 16 / 9 = 10.3 sideways. The item
    // at x = 14 has its centre outside, but at scale 10 it extends 5 each way, down to x = 9, so
    // culling by the centre alone would lose it. The mask has one bit per layer: ~(1u << 5) shows
    // all but layer 5.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, 0, ~0u, true},
        {"behind", {0, 0, -10}, 1, 0, ~0u, false},
        {"far off to the side", {40, 0, 10}, 1, 0, ~0u, false},
        {"centre outside, body reaching in", {14, 0, 10}, 10, 0, ~0u, true},
        {"beyond the far plane", {0, 0, 150}, 1, 0, ~0u, false},
        {"on a layer the camera skips", {0, 0, 10}, 1, 5, ~(1u << 5), false},
        {"on a layer the camera sees", {0, 0, 10}, 1, 5, 1u << 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshItem item;
        item.world = Matrix4::TRS(c.position, {}, Vector3::One() * c.scale);
        item.layer = c.layer;
        MeshBatcher batch;
        batch.Build({item}, vp, {}, SceneLighting{}, c.mask);
        EXPECT_EQ(batch.drawn(), c.drawn ? 1 : 0);
        // Checked beside drawn() so that the count cannot disagree with the geometry that was
        // really written.
        EXPECT_EQ(batch.opaqueIndices().empty(), !c.drawn);
    }
}

// Which opaque items reach the shadow pass, and how: a closed shape with its back faces alone, a model
// part (which may be open) with both, a thin layer lying flat (a road slab, a lane marking) not at all.
TEST(MeshBatcher, SortsShadowCastersByHowTheyCast) {
    const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * Matrix4::View({0, 5, -20}, {});
    ModelMesh part;
    part.vertices = {{{0, 0, 0}, {0, 0, -1}, {1, 1, 1, 1}},
                     {{1, 0, 0}, {0, 0, -1}, {1, 1, 1, 1}},
                     {{0, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}}};
    part.indices = {0, 1, 2};
    // The bounds are given by hand and have to cover the vertices above. The triangle is flat, so
    // its box has no depth in z.
    part.boundingRadius = 1.5f;
    part.boundsMin = {0, 0, 0}, part.boundsMax = {1, 1, 0};
    struct Case {
        const char* what;
        PrimitiveShape shape;
        Vector3 scale;
        Vector3 euler;
        bool model;
        bool castShadows;
        int closed, open;  // caster triangles expected in each list
    };
    const int box = static_cast<int>(GetPrimitiveMesh(PrimitiveShape::Box).indices.size() / 3);
    // The slab on its edge shows that thickness alone does not decide: it is as thin as the road
    // slab, but turned 90° about X its 2 m side stands upright, so it must cast. The kerb sets the
    // other side of the limit, lying flat at 0.3 m and still casting.
    const Case cases[] = {
        {"a building", PrimitiveShape::Box, {8, 20, 8}, {}, false, true, box, 0},
        {"a road slab 10 cm thick", PrimitiveShape::Box, {10, 0.1f, 40}, {}, false, true, 0, 0},
        {"a slab stood on its edge", PrimitiveShape::Box, {10, 0.1f, 2}, {90, 0, 0}, false, true, box, 0},
        {"a kerb 30 cm high", PrimitiveShape::Box, {0.3f, 0.3f, 40}, {}, false, true, box, 0},
        {"a model part", PrimitiveShape::Box, {1, 1, 1}, {}, true, true, 0, 1},
        {"a building that casts nothing", PrimitiveShape::Box, {8, 20, 8}, {}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshItem item;
        item.shape = c.shape;
        item.world = Matrix4::TRS({0, 0, 10}, Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z), c.scale);
        item.castShadows = c.castShadows;
        if (c.model) item.model = &part;
        MeshBatcher batch;
        // Has to come before Build, which fills the caster lists for the area given here.
        batch.SetShadowCasters({0, 0, 10}, 50);
        batch.Build({item}, vp, {0, 5, -20}, SceneLighting{});
        // Every case is in view, those without a shadow included, so an empty caster list below
        // cannot be the result of culling.
        ASSERT_EQ(batch.drawn(), 1);
        EXPECT_EQ(batch.closedCasterIndices().size(), static_cast<std::size_t>(c.closed) * 3);
        EXPECT_EQ(batch.casterIndices().size(), static_cast<std::size_t>(c.open) * 3);
    }
}

// Under a light from straight above, only a box's top faces can be darkened by a shadow: they alone
// stay in the run drawn with the shadow lookup; every face is still drawn, and a box outside the
// shadowed square comes after both.
TEST(MeshBatcher, FacesTheLightDoesNotReachSkipTheShadowLookup) {
    const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * Matrix4::View({0, 5, -20}, {});
    SceneLighting light;
    // The direction is the way the light travels, so a face is lit when its normal points against
    // it: the top gives a dot product of -1, the sides 0 and the bottom 1.
    light.lightDirection = {0, -1, 0};
    MeshItem near, far;
    // Scaled by 2 around y = 1, both boxes span y = 0 to 2. The near one ends at z = 11 and the
    // far one starts at z = 149, which lets the loop below tell them apart by position.
    near.world = Matrix4::TRS({0, 1, 10}, {}, {2, 2, 2});
    far.world = Matrix4::TRS({0, 1, 150}, {}, {2, 2, 2});
    MeshBatcher batch;
    batch.SetShadowCasters({0, 0, 10}, 20);
    // The far box is passed first, so the order expected below cannot simply be the order of the
    // input.
    batch.Build({far, near}, vp, {0, 5, -20}, light);
    const std::size_t box = GetPrimitiveMesh(PrimitiveShape::Box).indices.size();
    ASSERT_EQ(batch.opaqueIndices().size(), 2 * box);
    ASSERT_EQ(batch.shadowedIndexCount(), 6u) << "the top face's two triangles";
    const auto& v = batch.opaqueVertices();
    const auto& idx = batch.opaqueIndices();
    for (std::size_t i = 0; i < idx.size(); ++i) {
        // The batch's vertices are already in world space, so they compare directly with the
        // placed boxes.
        const float y = v[idx[i]].y;
        if (i < 6) {
            EXPECT_FLOAT_EQ(y, 2) << "a top corner";
        }
        // The near box's other faces, then the far box: its corners lie beyond the square.
        if (i >= box) {
            EXPECT_GT(v[idx[i]].z, 100) << i;
        }
    }
    // The first box's worth of indices must use 24 different corners, 4 for each of the 6 faces. A
    // face lost or written twice while the lit ones were moved to the front would lower that
    // number.
    std::vector<std::uint32_t> sorted(idx.begin(), idx.begin() + static_cast<long>(box));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 24)
        << "every corner of the near box";
    // Only one box's worth: the far box lies outside the shadowed area and adds no caster.
    EXPECT_EQ(batch.closedCasterIndices().size(), box) << "all of its faces still cast";
}

// A shadow map kept across frames: what stood still long enough goes into a redrawn map and is left
// out while the map is kept; what moves, is new, or has no id is drawn over it each frame; a kept
// caster that moves or leaves the scene has the map redrawn, one merely out of view does not; and
// enough standing casters outside the map have it redrawn.
TEST(MeshBatcher, KeptShadowMapHoldsTheStandingCastersAndRedrawsWhenOneMoves) {
    const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) * Matrix4::View({0, 5, -20}, {});
    const Matrix4 away = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 200) *
                         Matrix4::View({0, 5, -20}, Quaternion::AngleAxis(180, Vector3::Up()));
    SceneLighting light;
    const std::size_t box = GetPrimitiveMesh(PrimitiveShape::Box).indices.size();
    // An id of 0 stands for an item without identity, which cannot be followed from one frame to
    // the next and so never enters the kept map.
    auto boxAt = [](std::uintptr_t id, Vector3 at) {
        MeshItem item;
        item.id = id;
        item.world = Matrix4::TRS(at, {}, {2, 2, 2});
        return item;
    };
    const MeshItem wall = boxAt(1, {0, 1, 10}), kiosk = boxAt(2, {4, 1, 12}),
                   nameless = boxAt(0, {-4, 1, 12});
    const MeshItem movedWall = boxAt(1, {0, 1, 11});
    const int settle = MeshBatcher::kStandingFrames;
    struct Frame {
        const char* what;
        std::vector<MeshItem> items;
        int times;      // Builds in a row like this one; the last is checked
        bool lookAway;  // the camera turned round: every box out of view
        ShadowKeep asked, chosen;
        std::size_t kept, moving;  // boxes drawn into the kept map, and over its copy
    };
    // The rows are one continuous story told to a single batcher, so their order matters and a row
    // cannot be moved or dropped alone. The kept count is above 0 only in frames that redraw,
    // since otherwise the map already holds those boxes. After the wall moves even the kiosk is
    // drawn as moving, because looking away made it start settling again; both need another full
    // settling time before the next redraw takes them in.
    const Frame frames[] = {
        {"first frame: nothing stood still yet",
         {wall, kiosk, nameless},
         1,
         false,
         ShadowKeep::Redraw,
         ShadowKeep::Redraw,
         0,
         3},
        {"kept while they settle: all drawn over it",
         {wall, kiosk, nameless},
         settle,
         false,
         ShadowKeep::Keep,
         ShadowKeep::Keep,
         0,
         3},
        {"redrawn: the two that stood still",
         {wall, kiosk, nameless},
         1,
         false,
         ShadowKeep::Redraw,
         ShadowKeep::Redraw,
         2,
         1},
        {"kept: only the nameless box is drawn",
         {wall, kiosk, nameless},
         1,
         false,
         ShadowKeep::Keep,
         ShadowKeep::Keep,
         0,
         1},
        {"kept while out of view",
         {wall, kiosk, nameless},
         1,
         true,
         ShadowKeep::Keep,
         ShadowKeep::Keep,
         0,
         0},
        {"kept on looking back", {wall, kiosk, nameless}, 1, false, ShadowKeep::Keep, ShadowKeep::Keep, 0, 1},
        {"the wall moved: redrawn, all drawn over it (the kiosk was out of sight)",
         {movedWall, kiosk, nameless},
         1,
         false,
         ShadowKeep::Keep,
         ShadowKeep::Redraw,
         0,
         3},
        {"settled again",
         {movedWall, kiosk, nameless},
         settle,
         false,
         ShadowKeep::Keep,
         ShadowKeep::Keep,
         0,
         3},
        {"redrawn with the wall where it stopped",
         {movedWall, kiosk, nameless},
         1,
         false,
         ShadowKeep::Redraw,
         ShadowKeep::Redraw,
         2,
         1},
        {"the wall gone: redrawn", {kiosk, nameless}, 1, false, ShadowKeep::Keep, ShadowKeep::Redraw, 1, 1},
    };
    MeshBatcher batch;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        for (int i = 0; i < f.times; ++i) {
            // The request is made anew before each Build. A Keep may come back as Redraw, so the
            // outcome has to be read from shadowKeep() after Build, not assumed from what was
            // asked.
            batch.SetShadowCasters({0, 0, 10}, 60, f.asked);
            batch.Build(f.items, f.lookAway ? away : vp, {0, 5, -20}, light);
        }
        EXPECT_EQ(batch.shadowKeep(), f.chosen);
        EXPECT_EQ(batch.closedCasterIndices().size(), f.kept * box);
        EXPECT_EQ(batch.movingClosedCasterIndices().size(), f.moving * box);
    }
    // A crowd that came into view and settled while the map was kept is drawn each frame only until
    // it outweighs the map: then the next frame redraws it.
    std::vector<MeshItem> crowd;
    // The division rounds down, and the 10 extra boxes take the crowd's indices safely past
    // kRedrawAtIndices.
    const std::size_t people = MeshBatcher::kRedrawAtIndices / box + 10;
    // Rows of 20, one metre apart: i = 45 stands at x = 5 - 10 = -5 and z = 20 + 2 = 22. The ids
    // start at 100 and are all different, so each box can settle. That neighbours overlap does not
    // matter, as only indices are counted.
    for (std::size_t i = 0; i < people; ++i)
        crowd.push_back(
            boxAt(100 + i, {static_cast<float>(i % 20) - 10, 1, 20 + static_cast<float>(i / 20)}));
    MeshBatcher fresh;
    ShadowKeep chosen = ShadowKeep::Keep;
    int frame = 0;
    // The limit of 3 * settle ends the loop if no redraw ever comes, so that case fails the check
    // below and does not hang.
    for (; frame < 3 * settle && chosen == ShadowKeep::Keep; ++frame) {
        fresh.SetShadowCasters({0, 0, 10}, 60, ShadowKeep::Keep);
        fresh.Build(crowd, vp, {0, 5, -20}, light);
        chosen = fresh.shadowKeep();
    }
    EXPECT_EQ(chosen, ShadowKeep::Redraw) << "the standing crowd has the map redrawn";
    // The counter is raised once more after the build that redraws, so it equals the number of
    // builds: one to see the crowd first, settle more in which it stands still, and one that
    // redraws.
    EXPECT_EQ(frame, settle + 2) << "the frame after it settled";
    EXPECT_EQ(fresh.closedCasterIndices().size(), people * box);
}

TEST(MeshBatcher, DrawsTransparentObjectsFarthestFirstAfterTheOpaqueOnes) {
    const Matrix4 vp = Matrix4::Perspective(60, 1, 0.3f, 100) * Matrix4::View({}, {});
    // The red box is nearer but comes first in the input, so drawing in input order would fail the
    // checks on the first and last vertex.
    std::vector<MeshItem> items(3);
    items[0].world = Matrix4::TRS({0, 0, 5}, {}, Vector3::One());
    items[0].color = {1, 0, 0, 0.5f};
    items[1].world = Matrix4::TRS({0, 0, 20}, {}, Vector3::One());
    items[1].color = {0, 1, 0, 0.5f};
    items[2].world = Matrix4::TRS({0, 0, 10}, {}, Vector3::One());  // opaque
    MeshBatcher batch;
    SceneLighting unlit;
    // With no light and a white ambient the vertex colours are the items' own, which allows exact
    // values below: alpha 0.5 * 255 = 127.5 rounds to 128.
    unlit.hasLight = false;
    unlit.ambient = {1, 1, 1, 1};
    batch.Build(items, vp, {}, unlit);
    // A box has 24 vertices, so this is the one opaque box, and the 48 below are the two
    // see-through ones.
    ASSERT_EQ(batch.opaqueVertices().size(), 24u);
    ASSERT_EQ(batch.transparentVertices().size(), 48u);
    EXPECT_EQ(batch.transparentVertices().front().g, 255) << "the far green box comes first";
    EXPECT_EQ(batch.transparentVertices().back().r, 255);
    EXPECT_EQ(batch.transparentVertices().front().a, 128);
}

// The camera at the origin follows a target 12 m ahead: scenery across that line is see-through,
// scenery beside it and the target itself stay solid.
TEST(MeshBatcher, FadesWhatStandsBetweenTheCameraAndItsTarget) {
    const Matrix4 vp = Matrix4::Perspective(60, 16.0f / 9.0f, 0.3f, 100) * Matrix4::View({}, {});
    struct Case {
        const char* what;
        Vector3 position, scale;
        Quaternion rotation;
        bool faded;
    };
    const Case cases[] = {
        {"an arch bar across the line", {0, 0, 5}, {12, 0.3f, 0.3f}, {}, true},
        {"the same bar turned along the line, above it",
         {0, 1, 5},
         {12, 0.3f, 0.3f},
         Quaternion::Euler(0, 90, 0),
         false},
        {"a bar that would cross only if it were longer", {7, 0, 5}, {12, 0.3f, 0.3f}, {}, false},
        {"a building corner beside the line, its sphere reaching it",
         {3, 0, 5},
         {4, 4, 4},
         Quaternion::Euler(0, 45, 0),
         false},
        {"the target", {0, 0, 12}, {1, 1, 1}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshItem item;
        item.world = Matrix4::TRS(c.position, c.rotation, c.scale);
        MeshBatcher batch;
        batch.SetFade(true, {0, 0, 0}, {0, 0, 10}, 0.25f);  // the renderer stops 2 m short of the target
        batch.Build({item}, vp, {}, SceneLighting{});
        EXPECT_EQ(batch.faded(), c.faded ? 1 : 0);
        // A faded item changes lists: it has to be blended, so it leaves the opaque pass for the
        // transparent one.
        EXPECT_EQ(batch.transparentIndices().empty(), !c.faded);
        if (c.faded) {
            // The fade's 0.25 becomes the alpha: 0.25 * 255 = 63.75, rounded to 64.
            EXPECT_EQ(batch.transparentVertices().front().a, 64);
        }
    }
    // Off, nothing fades.
    MeshItem bar;
    bar.world = Matrix4::TRS({0, 0, 5}, {}, {12, 0.3f, 0.3f});
    // SetFade is not called on this batcher, so fading has to be off by default.
    MeshBatcher batch;
    batch.Build({bar}, vp, {}, SceneLighting{});
    EXPECT_EQ(batch.faded(), 0);
}

// A malformed sequence gives one U+FFFD for each of its bytes, not one for the whole, and decoding
// resumes at the very next byte, so valid text after it survives.
TEST(DecodeUtf8, DecodesValidTextAndReplacesEachMalformedByte) {
    const std::uint32_t R = 0xFFFD;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> expected;
    };
    // Two bytes: C3 A9 gives 3 << 6 | 0x29 = 0xE9. The refused ones have the right bit pattern but
    // a forbidden value: C0 AF would be 0x2F, a slash that fits in one byte, ED A0 80 would be
    // 0xD800, and F4 90 80 80 would be 0x110000. In the literals a hex escape runs on while hex
    // digits follow, so the letters after one are x and z.
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"cut short at the end", "a\xC3", {'a', R}},
        {"a lone continuation byte", "\x80z", {R, 'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate half", "\xED\xA0\x80", {R, R, R}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"continuation missing mid-text", "\xE2\x82x", {R, R, 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeUtf8(c.text), c.expected);
    }
}

TEST(GlyphAtlas, StartsOverWhenFullAndKeepsAnsweringGlyphs) {
    GlyphAtlas atlas;
    const text::FontFace* face = text::FontLibrary::Instance().Face(text::FontLibrary::kDefaultFace);
    ASSERT_NE(face, nullptr);
    const int first = atlas.generation();
    // These are glyph numbers within the font, not character codes, so no text has to be laid out
    // to fill the atlas.
    for (std::uint32_t glyph = 1; glyph < 300; ++glyph) {
        const Glyph& g = atlas.Get(face, glyph, 200);
        EXPECT_LE(g.u1, 1.0f);
        EXPECT_LE(g.v1, 1.0f);
    }
    // Shows that the atlas really did fill up; without a new generation the loop above would have
    // proved nothing about starting over.
    EXPECT_GT(atlas.generation(), first);
    // Glyph 0 is the one a font keeps for characters it lacks.
    const Glyph& box = atlas.Get(face, 0, 20);
    EXPECT_GT(box.x1, box.x0) << "the missing glyph is a box";
}

// Works on instances shared by the whole process, so the font folder is put back and the text
// layouts are cleared at the end. The checks in between are EXPECT and not ASSERT, because an
// early return would leave later tests without fonts.
TEST(GlyphAtlas, AMissingFontLogsOnceAndDrawsBoxes) {
    text::FontLibrary& fonts = text::FontLibrary::Instance();
    const std::string folder = fonts.folder();
    // Layouts made earlier with the real font must be gone before the folder changes, or they
    // could hide that the font is missing.
    text::TextLayout::Instance().Clear();
    fonts.SetFolder("/nonexistent/fonts");
    Log::Clear();
    GlyphAtlas atlas;
    UiBatcher ui;
    ui.Text({0, 0, 100, 20}, "text", 14, {1, 1, 1, 1}, TextAlign::UpperLeft, atlas, 1);
    ui.Text({0, 20, 100, 20}, "more", 14, {1, 1, 1, 1}, TextAlign::UpperLeft, atlas, 1);
    EXPECT_EQ(ui.vertices().size(), 8u * 4) << "a box per letter";
    // Two texts were drawn, so a count of 1 shows that the second did not report the same font
    // again.
    EXPECT_EQ(Log::CountContaining("/nonexistent/fonts/NotoSans-Regular.ttf"), 1u);
    text::TextLayout::Instance().Clear();
    fonts.SetFolder(folder);
}

TEST(UiBatcher, WrapsTextAtWordsInsideTheRectWidth) {
    GlyphAtlas font;
    UiBatcher ui;
    const ScreenRect r{100, 50, 160, 200};
    ui.Text(r, "ride the bike through the city", 20, {1, 1, 1, 1}, TextAlign::UpperLeft, font, 7);
    ASSERT_FALSE(ui.vertices().empty());
    // Each limit starts beyond the opposite end, so the first vertex replaces them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const UiVertex& v : ui.vertices()) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_GE(minX, r.x);
    EXPECT_LE(maxX, r.x + r.w);
    EXPECT_GT(maxY - minY, 20.0f) << "wrapped onto more lines";
    // All lines sample one texture and so share a draw; its number is the last argument given to
    // Text.
    ASSERT_EQ(ui.draws().size(), 1u);
    EXPECT_EQ(ui.draws()[0].texture, 7u);
}

TEST(UiBatcher, BestFitShrinksTextUntilItFitsItsRect) {
    GlyphAtlas font;
    struct Case {
        const char* what;
        ScreenRect rect;
        std::string text;
        int maxSize;
        bool shrinks;
    };
    // Both ways of not fitting are covered: by width, where wrapping would need more height than
    // there is, and by line breaks alone, where five lines in a height of 100 leave 20 for each.
    const Case cases[] = {
        {"fits as it is", {0, 0, 400, 60}, "Play", 30, false},
        {"too wide for one line and too low for two",
         {0, 0, 200, 30},
         "Watch a video for 100 coins",
         30,
         true},
        {"too many lines", {0, 0, 300, 100}, "one\ntwo\nthree\nfour\nfive", 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int size = UiBatcher::FitSize(c.rect, c.text, c.maxSize);
        EXPECT_EQ(size < c.maxSize, c.shrinks);
        ASSERT_GE(size, 1);
        UiBatcher ui;
        ui.Text(c.rect, c.text, size, {1, 1, 1, 1}, TextAlign::UpperLeft, font, 1);
        float maxX = 0, maxY = 0;
        for (const UiVertex& v : ui.vertices()) maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
        // One pixel of tolerance for glyph edges that reach slightly past the measured text.
        EXPECT_LE(maxX, c.rect.w + 1);
        EXPECT_LE(maxY, c.rect.h + 1);
        if (c.shrinks) {  // and one size larger would not have fitted
            // FitSize never answers more than the size it is given, so asking from one size up
            // tests that the answer was the largest. If it were 17, asking with 18 must again give
            // less than 18.
            EXPECT_LT(UiBatcher::FitSize(c.rect, c.text, size + 1), size + 1);
        }
    }
}

TEST(UiBatcher, MergesRunsOfOneTextureAndSplitsOnAnother) {
    UiBatcher ui;
    ui.Quad({0, 0, 10, 10}, {1, 1, 1, 1});
    ui.Quad({10, 0, 10, 10}, {1, 1, 1, 1});
    ui.Quad({20, 0, 10, 10}, {1, 1, 1, 1}, 5);
    ui.Quad({30, 0, 10, 10}, {1, 1, 1, 0});  // invisible: nothing
    ui.Quad({40, 0, 10, 10}, {1, 1, 1, 1});
    // The last quad has the first two's texture but cannot join their draw, since that would
    // change the order in which the quads cover each other.
    ASSERT_EQ(ui.draws().size(), 3u);
    EXPECT_EQ(ui.draws()[0].indexCount, 12u);
    EXPECT_EQ(ui.draws()[1].texture, 5u);
    // Six indices a quad: 12 from the merged pair and 6 from the textured one. The invisible quad
    // adds none, or this would be 24.
    EXPECT_EQ(ui.draws()[2].firstIndex, 18u);
}

TEST(UiBatcher, PlainRectsShareTheAtlasDrawWithText) {
    GlyphAtlas font;
    UiBatcher ui;
    // From here on plain shapes sample one white texel of texture 9, the same number Text gets
    // below, so a change between shape and text does not split the draw.
    ui.SetSolid(9, GlyphAtlas::kWhiteUv, GlyphAtlas::kWhiteUv);
    ui.Quad({0, 0, 100, 30}, {0, 0, 1, 1});
    ui.Text({0, 0, 100, 30}, "OK", 20, {1, 1, 1, 1}, TextAlign::MiddleCenter, font, 9);
    ui.FillRadial({0, 40, 30, 30}, {1, 0, 0, 1}, 0, 0.5f, true);
    ASSERT_EQ(ui.draws().size(), 1u);
    EXPECT_EQ(ui.draws()[0].texture, 9u);
    EXPECT_FLOAT_EQ(ui.vertices().front().u, GlyphAtlas::kWhiteUv);
    // The texel the plain rects sample is opaque white.
    const int texel = static_cast<int>(GlyphAtlas::kWhiteUv * GlyphAtlas::kSize);
    // Four bytes a pixel, with alpha at offset 3. The texel serves as both row and column because
    // u and v are equal.
    EXPECT_EQ(font.pixels()[(static_cast<std::size_t>(texel) * GlyphAtlas::kSize + texel) * 4 + 3], 255);
}

}  // namespace
}  // namespace engine::render
