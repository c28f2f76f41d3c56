// Models and shadows in a real window: a bike model standing on a ground plane under the sun, and a
// box floating over the ground. The pictures are read back from the screenshot PNG.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "TestDisplay.h"
#include "engine/RegisterEngine.h"
#include "engine/media/TextureLibrary.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "tests/engine/render/Picture.h"
#include "tests/support/TestWorld.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

const Color kGround{0.5f, 0.5f, 0.5f, 1};

struct Stage {
    TestWorld tw;
    Camera* camera = nullptr;
    Stage(Vector3 eye, Vector3 lookAt, Vector3 sunEuler) {
        RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
        GameObject& cam = tw.Spawn("Main Camera");
        cam.transform().SetPosition(eye);
        cam.transform().SetRotation(Quaternion::LookRotation(lookAt - eye));
        camera = &cam.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.4f, 0.6f, 0.9f, 1};
        GameObject& sun = tw.Spawn("Sun");
        sun.transform().SetEulerAngles(sunEuler);
        sun.AddComponent<Light>();
        GameObject& ground = tw.Spawn("Ground");
        ground.transform().SetLocalScale({40, 1, 40});  // the plane is one metre across
        auto& mr = ground.AddComponent<MeshRenderer>();
        mr.shape = PrimitiveShape::Plane;
        mr.color = kGround;
    }
    // Where a world point lands on the 1280×720 screenshot (pixels from the top left).
    std::pair<int, int> Project(Vector3 p) const {
        const Transform& t = camera->transform();
        const render::Matrix4 vp = render::Matrix4::Perspective(camera->fieldOfView, 1280.0f / 720.0f,
                                                                camera->nearClipPlane, camera->farClipPlane) *
                                   render::Matrix4::View(t.position(), t.rotation());
        const float x = vp.m[0] * p.x + vp.m[4] * p.y + vp.m[8] * p.z + vp.m[12];
        const float y = vp.m[1] * p.x + vp.m[5] * p.y + vp.m[9] * p.z + vp.m[13];
        const float w = vp.m[3] * p.x + vp.m[7] * p.y + vp.m[11] * p.z + vp.m[15];
        return {static_cast<int>((x / w * 0.5f + 0.5f) * 1280),
                static_cast<int>((0.5f - y / w * 0.5f) * 720)};
    }
    // A window on the stage; null (and a failure) when none opens.
    std::unique_ptr<render::WindowRenderer> OpenWindow(bool shadows = true) {
        render::WindowConfig config;
        config.videoDriver = AcquireTestDisplay().videoDriver;
        config.vsync = false;
        config.shadows = shadows;
        auto created = render::WindowRenderer::Create(config);
        EXPECT_TRUE(created) << created.error();
        return created ? std::move(*created) : nullptr;
    }
    // What `window` shows of the stage now.
    Picture ShootWith(render::WindowRenderer& window, const std::string& name) {
        Picture pic;
        const fs::path file =
            fs::temp_directory_path() / ("hr_model_" + std::to_string(getpid()) + name + ".png");
        EXPECT_TRUE(window.Screenshot(tw.world(), file.string()));
        EXPECT_TRUE(pic.Load(file.string()));
        fs::remove(file);
        return pic;
    }
    Picture Shoot(bool shadows, const std::string& name) {
        auto window = OpenWindow(shadows);
        return window ? ShootWith(*window, name) : Picture{};
    }
};

// The bike model is drawn where its bounds project, in colours other than the ground's, and the
// frame is not one flat colour.
TEST(ModelWindow, TheBikeModelFillsItsProjectedBox) {
    ModelLibrary::Clear();
    ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    Stage stage({2.5f, 1.2f, -3.5f}, {0, 0, 0}, {50, -30, 0});
    GameObject& bike = stage.tw.Spawn("Bike");
    bike.transform().SetPosition({0, 0.68f, 0});
    bike.AddComponent<MeshRenderer>().model = AssetRef{"model:Bike4"};
    GameObject& rider = stage.tw.Spawn("Rider", &bike.transform());
    rider.AddComponent<MeshRenderer>().model = AssetRef{"model:Rider2"};
    ModelPtr model = ModelLibrary::Find("model:Bike4");
    ASSERT_TRUE(model);
    const Picture pic = stage.Shoot(true, "bike");
    ASSERT_EQ(pic.width, 1280);
    int x0 = 1280, x1 = 0, y0 = 720, y1 = 0;
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner{c & 1 ? model->boundsMax.x : model->boundsMin.x,
                             (c & 2 ? model->boundsMax.y : model->boundsMin.y) + 0.68f,
                             c & 4 ? model->boundsMax.z : model->boundsMin.z};
        const auto [x, y] = stage.Project(corner);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    ASSERT_GT(x1 - x0, 100);
    ASSERT_GT(y1 - y0, 60);
    int drawn = 0, all = 0, bodyBlue = 0;
    for (int y = std::max(0, y0); y < std::min(720, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(1280, x1); ++x) {
            const auto* p = pic.At(x, y);
            const bool groundOrSky = (std::abs(p[0] - p[1]) < 6 && std::abs(p[1] - p[2]) < 6 && p[0] > 60) ||
                                     (p[2] > 200 && p[0] < 120);
            drawn += !groundOrSky;
            bodyBlue += p[2] > p[0] + 40 && p[2] > 120;  // bike 4 is light blue
            ++all;
        }
    EXPECT_GT(drawn, all / 5) << "bike pixels inside its box";
    EXPECT_GT(bodyBlue, 200) << "the bike's own colour";
    // Outside the box, well away from it, the ground is plain.
    const auto* far = pic.At(100, 700);
    EXPECT_NEAR(far[0], far[2], 8);
    EXPECT_LT(pic.LargestColourShare(), 0.8f);
    ModelLibrary::Clear();
}

// The sun straight overhead: the ground under a floating box is darker than open ground with
// shadows on, and the same without.
TEST(ModelWindow, ShadowsFallOnTheGround) {
    Stage stage({0, 3, -10}, {0, 0, 0}, {89, 0, 0});
    GameObject& box = stage.tw.Spawn("Box");
    box.transform().SetPosition({0, 2, 0});
    box.transform().SetLocalScale({2, 2, 2});
    box.AddComponent<MeshRenderer>().color = {0.9f, 0.2f, 0.2f, 1};
    const auto [ux, uy] = stage.Project({0, 0, 0});     // under the box
    const auto [ox, oy] = stage.Project({4.5f, 0, 0});  // open ground beside it
    const Picture lit = stage.Shoot(false, "plain");
    const Picture shaded = stage.Shoot(true, "shadow");
    ASSERT_EQ(shaded.width, 1280);
    EXPECT_NEAR(lit.Brightness(ux, uy), lit.Brightness(ox, oy), 4) << "no shadow without the shadow map";
    EXPECT_LT(shaded.Brightness(ux, uy), 0.75f * shaded.Brightness(ox, oy)) << "the box's shadow";
    EXPECT_NEAR(shaded.Brightness(ox, oy), lit.Brightness(ox, oy), 4) << "open ground stays lit";
}

// The hero is one skinned mesh, skinned on the GPU: turning its right shoulder joint swings the arm
// forward in the picture (red sleeve pixels where the arm now reaches, none there at rest), and a
// skinned hero casts its shadow like any other model.
TEST(ModelWindow, TheSkinnedHeroFollowsItsJoints) {
    ModelLibrary::Clear();
    ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    Stage stage({4, 1.4f, 0.3f}, {0, 1.2f, 0.3f}, {89, 0, 0});
    GameObject& hero = stage.tw.Spawn("Hero");
    auto& mr = hero.AddComponent<MeshRenderer>();
    mr.model = AssetRef{"model:Hero1"};
    ModelPtr model = ModelLibrary::Find("model:Hero1");
    ASSERT_TRUE(model);
    const int arm = model->FindNode("ArmR");
    ASSERT_GE(arm, 0);
    // Halfway along the arm held straight out in front: shoulder height, 0.3 m ahead of it.
    const Vector3 shoulder = model->NodePoint(arm);
    const auto [ax, ay] = stage.Project(shoulder + Vector3{0, 0, 0.3f});
    const auto [bx, by] = stage.Project(shoulder + Vector3{0, -0.3f, 0});  // where it hangs at rest
    auto sleeve = [](const Picture& pic, int cx, int cy) {
        int red = 0;
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 6; ++x) {
                const auto* p = pic.At(x, y);
                red += p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
            }
        return red;
    };
    const Picture rest = stage.Shoot(true, "rest");
    mr.nodeTurns.assign(model->nodes.size(), Quaternion{});
    mr.nodeTurns[static_cast<std::size_t>(arm)] = Quaternion::AngleAxis(-90, Vector3::Right());
    const Picture raised = stage.Shoot(true, "raised");
    ASSERT_EQ(raised.width, 1280);
    EXPECT_LT(sleeve(rest, ax, ay), 20) << "nothing ahead of the shoulder at rest";
    EXPECT_GT(sleeve(raised, ax, ay), 100) << "the arm reaches forward";
    EXPECT_GT(sleeve(rest, bx, by), 100) << "the arm hangs at rest";
    const auto [gx, gy] = stage.Project({0, 0, 0.1f});  // the ground at the hero's feet
    const auto [ox, oy] = stage.Project({0, 0, 2.5f});  // open ground ahead
    EXPECT_LT(raised.Brightness(gx, gy), 0.8f * raised.Brightness(ox, oy)) << "the hero's shadow";
    ModelLibrary::Clear();
}

// The shadow map of the standing casters is kept across frames: a box that stood long enough to be
// kept casts where it stands, and once it moves, or is switched off, no shadow is left where it was.
TEST(ModelWindow, AKeptShadowFollowsItsCasterWhenItMovesOrGoes) {
    Stage stage({0, 3, -10}, {0, 0, 0}, {89, 0, 0});
    GameObject& box = stage.tw.Spawn("Box");
    box.transform().SetPosition({0, 2, 0});
    box.transform().SetLocalScale({2, 2, 2});
    box.AddComponent<MeshRenderer>().color = {0.9f, 0.2f, 0.2f, 1};
    // A crowd of posts further on, enough standing casters for the kept map to be drawn again once
    // they (and the box) have stood still.
    const std::size_t posts = render::MeshBatcher::kRedrawAtIndices / 36 + 20;
    for (std::size_t i = 0; i < posts; ++i) {
        GameObject& post = stage.tw.Spawn("Post");
        post.transform().SetPosition(
            {static_cast<float>(i % 20) - 10, 0.5f, 20 + static_cast<float>(i / 20)});
        post.transform().SetLocalScale({0.3f, 1, 0.3f});
        post.AddComponent<MeshRenderer>();
    }
    auto opened = stage.OpenWindow();
    ASSERT_TRUE(opened);
    render::WindowRenderer& window = *opened;
    int redraws = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window.Render(stage.tw.world());
            window.Present();
            redraws += window.stats().shadowRedraws;
        }
    };
    auto shoot = [&](const std::string& name) { return stage.ShootWith(window, "kept" + name); };
    const auto [ax, ay] = stage.Project({0, 0, 0});      // under the box where it stood
    const auto [bx, by] = stage.Project({4.5f, 0, 0});   // where it goes
    const auto [ox, oy] = stage.Project({-4.5f, 0, 0});  // open ground throughout
    frames(render::MeshBatcher::kStandingFrames + 5);
    EXPECT_EQ(redraws, 2) << "drawn at the start, and again once everything had stood still";
    const Picture standing = shoot("standing");
    ASSERT_EQ(standing.width, 1280);
    EXPECT_LT(standing.Brightness(ax, ay), 0.75f * standing.Brightness(ox, oy)) << "the kept box's shadow";
    const int before = redraws;
    frames(5);
    EXPECT_EQ(redraws, before) << "kept while nothing moves";
    box.transform().SetPosition({4.5f, 2, 0});
    const Picture moved = shoot("moved");
    EXPECT_NEAR(moved.Brightness(ax, ay), moved.Brightness(ox, oy), 4) << "no shadow left where it stood";
    EXPECT_LT(moved.Brightness(bx, by), 0.75f * moved.Brightness(ox, oy)) << "the shadow where it is";
    frames(render::MeshBatcher::kStandingFrames + 5);
    box.SetActive(false);
    const Picture gone = shoot("gone");
    EXPECT_NEAR(gone.Brightness(bx, by), gone.Brightness(ox, oy), 4) << "no shadow once it is switched off";
}

// A textured model shows its picture: the same block wall, straight on, with its bricks and with
// the picture taken away; the bricks' mortar lines make the textured wall's rows differ, the plain
// wall is one flat shade.
TEST(ModelWindow, AWallShowsItsBrickTexture) {
    ModelLibrary::Clear();
    ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    ModelPtr block = ModelLibrary::Find("model:Building8");
    ASSERT_TRUE(block);
    Model plain = *block;
    plain.name = "PlainBlock";
    for (ModelMesh& m : plain.meshes) m.texture = -1;
    ModelLibrary::Add(std::move(plain));
    // The block's -Z face, 6 m away, lit from behind the camera, at the height of the plain band of
    // wall between the shop front and the first floor's windows (3 to 5 m up).
    Stage stage({0, 4.1f, -18}, {0, 4.1f, 0}, {20, 0, 0});
    GameObject& wall = stage.tw.Spawn("Block");
    wall.transform().SetPosition({0, 4, 0});
    auto& mr = wall.AddComponent<MeshRenderer>();
    auto spread = [](const Picture& pic) {
        // Brightness down the middle of the screen across that band.
        float lo = 255, hi = 0;
        for (int y = 290; y < 430; ++y)
            lo = std::min(lo, pic.Brightness(640, y)), hi = std::max(hi, pic.Brightness(640, y));
        return hi - lo;
    };
    mr.model = AssetRef{"model:Building8"};
    const Picture bricks = stage.Shoot(false, "bricks");
    mr.model = AssetRef{"model:PlainBlock"};
    const Picture flat = stage.Shoot(false, "flat");
    ASSERT_EQ(bricks.width, 1280);
    EXPECT_LT(spread(flat), 6.0f) << "a plain wall is one shade";
    EXPECT_GT(spread(bricks), 15.0f) << "the bricks show";
    ModelLibrary::Clear();
}

// A picture of four flat colours in its quarters (rows top first): red and blue above, green and white
// below; `tone` scales the colours so a replaced picture differs from the first.
std::shared_ptr<Texture> Quarters(float tone = 1) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    const std::uint8_t k = static_cast<std::uint8_t>(255 * tone);
    const std::uint8_t colours[4][3] = {{k, 0, 0}, {0, 0, k}, {0, k, 0}, {k, k, k}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const auto* c = colours[(y / 2) * 2 + x / 2];
            t->pixels.insert(t->pixels.end(), {c[0], c[1], c[2], 255});
        }
    return t;
}

// Which of red, green, blue stands out at a pixel ('w' for all three high, '-' for none).
char Dominant(const Picture& pic, int x, int y) {
    const auto* p = pic.At(x, y);
    if (p[0] > 80 && p[1] > 80 && p[2] > 80) return 'w';
    if (p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 20) return 'r';
    if (p[1] > 2 * p[0] + 20 && p[1] > 2 * p[2] + 20) return 'g';
    if (p[2] > 2 * p[0] + 20 && p[2] > 2 * p[1] + 20) return 'b';
    return '-';
}

// A shape whose material names a picture shows it, the right way up on the face toward the camera; the
// picture replaced in the library shows the next frame, and the one it replaced leaves the GPU.
TEST(ModelWindow, AShapeShowsItsMaterialsPictureAndFollowsItsReplacement) {
    TextureLibrary::Add("quarters", Quarters());
    ASSERT_TRUE(MaterialLibrary::Parse(R"({"materials": {"Quartered": {"texture": "texture:quarters"}}})",
                                       "test materials"));
    Stage stage({0, 2, -6}, {0, 2, 0}, {30, 20, 0});
    GameObject& box = stage.tw.Spawn("Box");
    box.transform().SetPosition({0, 2, 0});
    box.transform().SetLocalScale({2, 2, 2});
    auto& mr = box.AddComponent<MeshRenderer>();
    mr.material = AssetRef{"material:Quartered"};
    // The face toward the camera spans (-1..1, 1..3) at z = -1: a point in each quarter of it.
    struct Quarter {
        const char* where;
        Vector3 at;
        char colour;
    };
    const Quarter quarters[] = {{"top left", {-0.5f, 2.5f, -1}, 'r'},
                                {"top right", {0.5f, 2.5f, -1}, 'b'},
                                {"bottom left", {-0.5f, 1.5f, -1}, 'g'},
                                {"bottom right", {0.5f, 1.5f, -1}, 'w'}};
    auto opened = stage.OpenWindow();
    ASSERT_TRUE(opened);
    render::WindowRenderer& window = *opened;
    auto shoot = [&](const std::string& name) { return stage.ShootWith(window, "shape" + name); };
    const Picture first = shoot("first");
    ASSERT_EQ(first.width, 1280);
    for (const Quarter& q : quarters) {
        const auto [x, y] = stage.Project(q.at);
        EXPECT_EQ(Dominant(first, x, y), q.colour) << q.where;
    }
    const std::size_t bytesWithOne = window.stats().textureBytes;
    // Three replacements, a frame each: the last one shows (darker), and only one picture stays held.
    for (float tone : {0.9f, 0.8f, 0.5f}) TextureLibrary::Add("quarters", Quarters(tone));
    shoot("between");
    TextureLibrary::Add("quarters", Quarters(0.45f));
    const Picture replaced = shoot("replaced");
    const auto [wx, wy] = stage.Project(quarters[3].at);
    EXPECT_LT(replaced.Brightness(wx, wy), 0.7f * first.Brightness(wx, wy)) << "the replacement shows";
    EXPECT_EQ(window.stats().textureBytes, bytesWithOne) << "replaced pictures are let go";
    MaterialLibrary::Clear();
    TextureLibrary::Clear();
}

// A skinned hero reads its picture where its vertices say: the same hero with a picture whose left half
// is white and right half green, its upper body mapped into the left half and its legs into the right.
TEST(ModelWindow, ASkinnedHeroShowsItsPictureWhereItsVerticesPoint) {
    ModelLibrary::Clear();
    ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    ModelPtr hero = ModelLibrary::Find("model:Hero1");
    ASSERT_TRUE(hero);
    Model painted = *hero;
    painted.name = "PaintedHero";
    auto picture = std::make_shared<Texture>();
    picture->width = 4, picture->height = 1;
    picture->pixels = {255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // White on the left (the body's own colours show), green on the right (a colour the hero lacks).
    painted.textures.push_back(picture);
    int skinned = 0;
    for (ModelMesh& m : painted.meshes) {
        if (!m.skinned()) continue;
        ++skinned;
        m.texture = static_cast<int>(painted.textures.size()) - 1;
        for (ModelVertex& v : m.vertices) v.u = v.position.y > 0.9f ? 0.25f : 0.75f, v.v = 0.5f;
    }
    ASSERT_GT(skinned, 0);
    ModelLibrary::Add(std::move(painted));
    Stage stage({4, 1.0f, 0.3f}, {0, 1.0f, 0.3f}, {60, -90, 0});
    GameObject& man = stage.tw.Spawn("Hero");
    auto& mr = man.AddComponent<MeshRenderer>();
    // Green pixels in a band down the hero between two heights.
    auto greenOver = [&](const Picture& pic, Vector3 from, Vector3 to) {
        const auto [x0, y0] = stage.Project(from);
        const auto [x1, y1] = stage.Project(to);
        int green = 0, all = 0;
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1) - 8; x <= std::max(x0, x1) + 8; ++x, ++all)
                green += Dominant(pic, x, y) == 'g';
        return std::pair{green, all};
    };
    mr.model = AssetRef{"model:Hero1"};
    const Picture plain = stage.Shoot(true, "plain");
    mr.model = AssetRef{"model:PaintedHero"};
    const Picture painted1 = stage.Shoot(true, "painted");
    ASSERT_EQ(painted1.width, 1280);
    const auto [legsPlain, legArea] = greenOver(plain, {0, 0.15f, 0}, {0, 0.45f, 0});
    const auto [legsPainted, legArea2] = greenOver(painted1, {0, 0.15f, 0}, {0, 0.45f, 0});
    const auto [chestPainted, chestArea] = greenOver(painted1, {0, 1.15f, 0}, {0, 1.4f, 0});
    EXPECT_LT(legsPlain, legArea / 20) << "the plain hero's legs are not green";
    EXPECT_GT(legsPainted, legArea2 / 4) << "the legs read the green half";
    EXPECT_LT(chestPainted, chestArea / 20) << "the chest reads the white half";
    ModelLibrary::Clear();
}

}  // namespace
}  // namespace engine::testing
