// The GL layer on its own: batches drawn into a real window and read back.
#include <gtest/gtest.h>

#include "TestDisplay.h"
#include "engine/render/GlBackend.h"
#include "engine/render/SdlWindow.h"

namespace engine::render {
namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const PixelImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class GlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowConfig config;
        config.videoDriver = testing::AcquireTestDisplay().videoDriver;
        config.vsync = false;
        auto opened = window_.Open(config);
        ASSERT_TRUE(opened) << opened.error();
        std::printf("[ video    ] %s\n", window_.videoDriver().c_str());
        auto init = gl_.Init();
        ASSERT_TRUE(init) << init.error();
        window_.DrawableSize(w_, h_);
        gl_.BindTarget("", w_, h_);
    }

    Matrix4 ViewProjection() const {
        return Matrix4::Perspective(60, static_cast<float>(w_) / h_, 0.3f, 100) *
               Matrix4::View({0, 0, -5}, Quaternion::Identity());
    }

    SdlWindow window_;
    GlBackend gl_;
    int w_ = 0, h_ = 0;
};

TEST_F(GlBackendTest, LitBoxShowsItsFrontFaceAtTheCentre) {
    ASSERT_EQ(w_, 1280);
    ASSERT_EQ(h_, 720);
    SceneLighting light;
    light.lightDirection = {0, 0, 1};  // from the camera into the scene: the front face is fully lit
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    MeshBatcher batch;
    std::vector<MeshItem> items{
        {PrimitiveShape::Box,
         Matrix4::TRS({}, Quaternion::Euler(0, 0, 0), {1.5f, 1.5f, 1.5f}),
         {0.8f, 0.1f, 0.1f, 1}},
        {PrimitiveShape::Sphere, Matrix4::TRS({0, 0, -50}, {}, Vector3::One()), {0, 1, 0, 1}}};
    batch.Build(items, ViewProjection(), {0, 0, -5}, light);
    EXPECT_EQ(batch.drawn(), 1);  // the sphere is behind the camera
    EXPECT_EQ(batch.culled(), 1);
    gl_.Clear(true, {0, 0, 0.5f, 1}, true);
    gl_.DrawMeshes(batch, ViewProjection());
    PixelImage img = gl_.ReadPixels(w_, h_);
    Pixel c = At(img, w_ / 2, h_ / 2);
    // Front face: 0.8 × (0.2 + 1) ≈ 0.96 red; the back face (wrong winding) would show 0.8 × 0.2.
    EXPECT_GT(c.r, 230);
    EXPECT_LT(c.g, 40);
    Pixel corner = At(img, 5, 5);
    EXPECT_EQ(corner.b, 128);
    EXPECT_EQ(corner.r, 0);
}

// The sky comes after the opaque meshes and fills only what they left; the sun's disc shows where its
// direction meets the screen, and only there.
TEST_F(GlBackendTest, SkyFillsWhatTheMeshesLeftWithItsGradientAndSun) {
    SceneLighting light;
    light.lightDirection = {0, 0, 1};
    MeshBatcher batch;
    std::vector<MeshItem> items{
        {PrimitiveShape::Box, Matrix4::TRS({}, {}, {1.5f, 1.5f, 1.5f}), {0.8f, 0.1f, 0.1f, 1}}};
    batch.Build(items, ViewProjection(), {0, 0, -5}, light);
    // A dim sky, so that the sun's yellow does not saturate.
    SkyGradient sky{{0, 0, 0.6f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}};
    sky.sun = {0.5f, 0.5f, 0, 1};
    // Up and to the right of straight ahead: a third of the way to the right edge, a quarter of the
    // way to the top.
    const float tanY = std::tan(30 * kDeg2Rad), tanX = tanY * w_ / h_;
    sky.sunDirection = Vector3{tanX / 3, tanY / 4, 1}.Normalized();
    gl_.Clear(true, {0, 1, 0, 1}, true);
    gl_.DrawOpaque(batch, ViewProjection());
    gl_.DrawSky({0, 0, 1}, {tanX, 0, 0}, {0, tanY, 0}, sky);
    PixelImage img = gl_.ReadPixels(w_, h_);
    const Pixel box = At(img, w_ / 2, h_ / 2);
    EXPECT_GT(box.r, 150) << "the box in front of the sky";
    EXPECT_LT(box.b, 60);
    // The sky to the left of the box: the horizon's grey, the zenith's blue above, darker toward the
    // ground below; far below the horizon (beyond kSkyFloorDepth) the sky leaves the clear colour, which
    // the scene clears to the sky's floor colour.
    const int below = h_ / 2 + static_cast<int>(0.15f / tanY * h_ / 2);  // about 0.15 below the horizon
    const Pixel horizon = At(img, w_ / 8, h_ / 2), top = At(img, w_ / 8, 1), under = At(img, w_ / 8, below),
                bottom = At(img, w_ / 8, h_ - 2);
    EXPECT_NEAR(horizon.r, 102, 6);
    EXPECT_NEAR(horizon.b, 102, 6);
    EXPECT_LT(top.r, horizon.r - 40);
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_LT(under.r, horizon.r - 20) << "the gradient darkens below the horizon";
    EXPECT_NEAR(under.g, under.r, 6) << "the sky, not the clear colour";
    EXPECT_GT(bottom.g, 200) << "far below the horizon the clear colour stays";
    const Color floor = GlBackend::SkyFloorColour(sky);
    EXPECT_NEAR(floor.r, 0.4f * (1 - std::sqrt(GlBackend::kSkyFloorDepth)), 1e-4f);
    EXPECT_GT(GlBackend::SkyBottom({0, 0, 1}, {tanX, 0, 0}, {0, tanY, 0}, GlBackend::kSkyFloorDepth), -1);
    EXPECT_EQ(GlBackend::SkyBottom({0, 0, 1}, {tanX, 0, 0}, {0, -tanY, 0}, GlBackend::kSkyFloorDepth), -1)
        << "upside down: the whole view";
    // At the sun: the disc's yellow over the sky; 60 px away, the sky with a little glow.
    const int sx = w_ / 2 + w_ / 6, sy = h_ / 2 - h_ / 8;
    const Pixel sun = At(img, sx, sy), beside = At(img, sx - 60, sy);
    EXPECT_GT(sun.r, beside.r + 80);
    EXPECT_GT(sun.g, beside.g + 80);
    EXPECT_NEAR(sun.b, beside.b, 12);
}

// The sky's colours are worked out again whenever the view or the sky changes: a camera tilted up
// sees the zenith's blue where it saw the horizon's grey, and a new sky colour shows at once.
TEST_F(GlBackendTest, SkyFollowsTheViewAndTheSkyFromFrameToFrame) {
    SkyGradient sky{{0, 0, 0.6f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}};
    const float tanY = std::tan(30 * kDeg2Rad), tanX = tanY * w_ / h_;
    auto middle = [&](Vector3 forward, Vector3 up, const SkyGradient& s) {
        gl_.Clear(true, {0, 1, 0, 1}, true);
        gl_.DrawSky(forward, {tanX, 0, 0}, up * tanY, s);
        return At(gl_.ReadPixels(w_, h_), w_ / 2, h_ / 2);
    };
    const Pixel ahead = middle({0, 0, 1}, {0, 1, 0}, sky);
    EXPECT_NEAR(ahead.r, 102, 6);
    EXPECT_NEAR(ahead.b, 102, 6);
    const Pixel tilted = middle(Vector3{0, 0.8f, 0.6f}, Vector3{0, 0.6f, -0.8f}, sky);
    EXPECT_LT(tilted.r, 40);
    EXPECT_GT(tilted.b, 120);
    SkyGradient red = sky;
    red.horizon = {0.8f, 0, 0, 1};
    const Pixel redAhead = middle({0, 0, 1}, {0, 1, 0}, red);
    EXPECT_NEAR(redAhead.r, 204, 6);
    EXPECT_LT(redAhead.b, 10);
    // The sky as the CPU works it out at the view's middle is what is drawn there.
    const Color c = GlBackend::SkyGridColor({0, 0, 1}, red, {0, 1, 0});
    EXPECT_NEAR(redAhead.r, c.r * 255, 3);
}

// Where the caller says ground covers the rays, the sky leaves them to it: with the ground's edge
// 0.1 below the horizon, the pixels 0.15 below keep the clear colour, those 0.05 below get the sky.
TEST_F(GlBackendTest, SkyLeavesOutWhatTheGroundCovers) {
    SkyGradient sky{{0, 0, 0.6f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}};
    const float tanY = std::tan(30 * kDeg2Rad), tanX = tanY * w_ / h_;
    auto row = [&](float below) { return h_ / 2 + static_cast<int>(below / tanY * h_ / 2); };
    gl_.Clear(true, {0, 1, 0, 1}, true);
    gl_.DrawSky({0, 0, 1}, {tanX, 0, 0}, {0, tanY, 0}, sky, 0.1f);
    PixelImage img = gl_.ReadPixels(w_, h_);
    EXPECT_GT(At(img, w_ / 2, row(0.15f)).g, 200) << "under the ground's edge: left to the ground";
    const Pixel seen = At(img, w_ / 2, row(0.05f));
    EXPECT_NEAR(seen.g, seen.r, 6) << "above the ground's edge: the sky";
    EXPECT_LT(At(img, w_ / 2, 1).r, seen.r) << "the zenith's blue at the top";
    // A ground deeper than the sky's floor changes nothing: the floor cut stands.
    EXPECT_EQ(GlBackend::SkyBottom({0, 0, 1}, {tanX, 0, 0}, {0, tanY, 0}, 0.3f),
              GlBackend::SkyBottom({0, 0, 1}, {tanX, 0, 0}, {0, tanY, 0}, GlBackend::kSkyFloorDepth));
    // A camera looking steeply down at the ground draws no sky at all.
    EXPECT_EQ(GlBackend::SkyBottom({0, -0.9f, 0.436f}, {tanX, 0, 0}, Vector3{0, 0.436f, 0.9f} * tanY, 0.1f),
              1);
}

TEST_F(GlBackendTest, UiQuadsFillsAndTextLandInTheirRects) {
    GlyphAtlas font;
    UiBatcher ui;
    ui.Quad({10, 10, 100, 50}, {0, 1, 0, 1});
    ui.Quad({200, 10, 100, 50}, {1, 1, 1, 0.5f});                      // half alpha over black
    ui.FillRadial({400, 100, 100, 100}, {1, 0, 0, 1}, 0, 0.5f, true);  // from the top, clockwise: right half
    ui.FillLinear({600, 100, 100, 20}, {0, 0, 1, 1}, 0, 0.25f, false, false);
    ui.Text({800, 300, 300, 100}, "Héllo wörld", 40, {1, 1, 1, 1}, TextAlign::MiddleCenter, font,
            gl_.FontTexture(font));
    gl_.FontTexture(font);  // uploads the glyphs the layout rasterised
    gl_.Clear(true, {0, 0, 0, 1}, true);
    gl_.DrawUi(ui, w_, h_);
    PixelImage img = gl_.ReadPixels(w_, h_);

    EXPECT_EQ(At(img, 60, 35).g, 255);
    EXPECT_EQ(At(img, 111, 35).g, 0);
    EXPECT_NEAR(At(img, 250, 35).r, 128, 2);
    EXPECT_EQ(At(img, 475, 150).r, 255);
    EXPECT_EQ(At(img, 425, 150).r, 0);
    EXPECT_EQ(At(img, 610, 110).b, 255);
    EXPECT_EQ(At(img, 640, 110).b, 0);
    int inside = 0, outside = 0;
    for (int y = 250; y < 450; ++y)
        for (int x = 700; x < 1200; ++x) {
            bool lit = At(img, x, y).r > 128;
            bool in = x >= 800 && x < 1100 && y >= 300 && y < 400;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 400);  // glyph pixels
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace engine::render
