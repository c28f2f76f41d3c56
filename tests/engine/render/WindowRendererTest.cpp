// The window as the program runs it: a test scene rendered through the program's own loop, read back
// from the PNG it wrote; and pointer input through SDL's queue meeting the same button as a driver tap.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <SDL.h>

#include <stb/stb_image.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "TestDisplay.h"
#include "TestScene.h"
#include "app/WindowedRun.h"
#include "engine/Driver.h"
#include "engine/RegisterEngine.h"
#include "engine/SceneManager.h"
#include "engine/render/UiCollector.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RenderSettings.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/TextMesh.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/Picture.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// One folder for the pictures of this run, removed when the test program ends.
fs::path OutputDir() {
    static const ::TempDir dir("hr-render");
    return dir.path();
}

render::WindowConfig Config() {
    render::WindowConfig config;
    config.videoDriver = AcquireTestDisplay().videoDriver;
    config.vsync = false;
    return config;
}

TEST(WindowScreenshot, ShowsTheBoxTheCornerImageTheTextTheFillAndTheMinimap) {
    TestScene scene;
    herorider::WindowOptions options;
    options.window = Config();
    options.frames = 3;
    options.fixedDt = 1.0f / 60.0f;
    options.audio = false;
    const fs::path file = OutputDir() / "scene.png";
    options.screenshot = file.string();
    ASSERT_EQ(herorider::RunWindowed(scene.world.world(), options), 0);

    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 720);
    // Not blank: many different colours.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < png.rgb.size(); i += 3 * 97)
        colours.insert(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
    EXPECT_GT(colours.size(), 8u);

    const auto* centre = png.At(640, 360);
    EXPECT_GT(centre[0], 120) << "the red box at the centre";
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    const auto* background = png.At(300, 400);
    EXPECT_NEAR(background[0], 26, 2) << "the camera's solid background";

    const Rect& corner = TestScene::kCorner;
    const auto* green = png.At(corner.x + 5, corner.y + 5);
    EXPECT_EQ(green[1], 255);
    EXPECT_EQ(green[0], 0);
    EXPECT_NE(png.At(corner.xMax() + 2, corner.y + 5)[1], 255) << "the image ends at its rect";

    const Rect& sprite = TestScene::kSprite;
    const auto* left = png.At(sprite.x + 5, sprite.y + 20);
    const auto* right = png.At(sprite.xMax() - 5, sprite.y + 20);
    EXPECT_GT(left[0], 240) << "the sprite's left half";
    EXPECT_LT(left[2], 15);
    EXPECT_GT(right[2], 240) << "the sprite's right half";
    EXPECT_LT(right[0], 15);

    // The text's pixels lie inside its rect, and there are plenty of them.
    const Rect& t = TestScene::kText;
    int inside = 0, outside = 0;
    for (float y = t.y - 30; y < 720; ++y)
        for (float x = t.x - 60; x < 1280; ++x) {
            if (!png.IsWhite(x, y)) continue;
            (t.Contains({x, y}) ? inside : outside)++;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);

    // A quarter turn from the top, clockwise: only the top-right quadrant.
    const Rect& timer = TestScene::kTimer;
    const auto* filled = png.At(timer.x + 75, timer.y + 25);
    EXPECT_GT(filled[0], 200);
    EXPECT_GT(filled[1], 200);
    EXPECT_LT(filled[2], 50);
    for (auto [dx, dy] : {std::pair{25, 25}, {25, 75}, {75, 75}})
        EXPECT_LT(png.At(timer.x + dx, timer.y + dy)[1], 100);

    // The minimap camera's slab, through the render target.
    const Rect& map = TestScene::kMinimap;
    const auto* blue = png.At(map.x + map.width / 2, map.y + map.height / 2);
    EXPECT_GT(blue[2], 150);
    EXPECT_LT(blue[0], 80);

    EXPECT_TRUE(png.IsWhite(TestScene::kButton.center().x, TestScene::kButton.center().y));
}

// The minimap's picture is drawn every other frame: a change under its camera shows within two frames.
TEST(WindowScreenshot, TheMinimapShowsAChangeWithinTwoFrames) {
    TestScene scene;
    World& world = scene.world.world();
    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    render::WindowRenderer& renderer = **created;
    const Rect& map = TestScene::kMinimap;
    const fs::path file = OutputDir() / "minimap.png";
    for (int frame = 0; frame < 3; ++frame) renderer.Render(world), renderer.Present();
    MeshRenderer* slab = world.Find("/Slab")->GetComponent<MeshRenderer>();
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);  // the second change comes on the other frame of the pair
        const bool red = change == 0;
        slab->color = red ? Color{1, 0.1f, 0.1f, 1} : Color{0.1f, 1, 0.1f, 1};
        renderer.Render(world), renderer.Present();
        ASSERT_TRUE(renderer.Screenshot(world, file.string()));
        Picture png;
        ASSERT_TRUE(png.Load(file.string()));
        const auto* centre = png.At(map.x + map.width / 2, map.y + map.height / 2);
        EXPECT_GT(centre[red ? 0 : 1], 150);
        EXPECT_LT(centre[red ? 1 : 0], 80);
        EXPECT_LT(centre[2], 80);
    }
}

// A text mesh and a sprite renderer stand in the world in front of the camera (10 units away, 60°
// field of view: about 62 pixels a unit), drawn over the scene by the text layer and the sprite's picture.
TEST(WindowScreenshot, TextMeshesAndSpritesStandWhereTheWorldPutsThem) {
    TestScene scene;
    GameObject& label = scene.world.Spawn("Label");
    label.transform().SetPosition({-4, -1, 0});
    auto& mesh = label.AddComponent<TextMesh>();
    mesh.text = "हिन्दी";
    GameObject& flag = scene.world.Spawn("Flag");
    flag.transform().SetPosition({4, -1, 0});
    flag.AddComponent<SpriteRenderer>().sprite = AssetRef{"sprite:tile"};
    herorider::WindowOptions options;
    options.window = Config();
    options.frames = 2;
    options.fixedDt = 1.0f / 60.0f;
    options.audio = false;
    const fs::path file = OutputDir() / "world_labels.png";
    options.screenshot = file.string();
    ASSERT_EQ(herorider::RunWindowed(scene.world.world(), options), 0);
    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    int near = 0, far = 0;
    for (float y = 330; y < 520; ++y)
        for (float x = 250; x < 530; ++x) {
            if (!png.IsWhite(x, y)) continue;
            (std::fabs(x - 391) < 100 && std::fabs(y - 422) < 45 ? near : far)++;
        }
    EXPECT_GT(near, 200) << "the text around its object";
    EXPECT_EQ(far, 0);
    EXPECT_GT(png.At(889 - 15, 422)[0], 200) << "the sprite's red half left of its object";
    EXPECT_GT(png.At(889 + 15, 422)[2], 200) << "and its blue half right of it";
}

// A camera clearing to the sky paints the sky material RenderSettings names: its bottom colour at the
// horizon (straight ahead), turning towards its top colour higher up.
TEST(WindowScreenshot, SkyboxCameraPaintsTheChosenSkyMaterial) {
    ASSERT_TRUE(MaterialLibrary::Load(std::string(HR_SOURCE_DIR) + "/assets/materials.json"));
    TestScene scene;
    World& world = scene.world.world();
    world.Find("/Main Camera")->GetComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    const fs::path file = OutputDir() / "sky.png";
    for (const char* sky : {"material:SkyDay", "material:SkyNight"}) {
        SCOPED_TRACE(sky);
        RenderSettings::skybox = AssetRef{sky};
        const Material* m = MaterialLibrary::Find(sky);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE((*created)->Screenshot(world, file.string()));
        Picture png;
        ASSERT_TRUE(png.Load(file.string()));
        const auto* horizon = png.At(300, 360);
        EXPECT_NEAR(horizon[0], m->skyBottom.r * 255, 6);
        EXPECT_NEAR(horizon[2], m->skyBottom.b * 255, 6);
        const auto* high = png.At(300, 130);  // between horizon and zenith
        EXPECT_LT(std::abs(high[0] - m->skyTop.r * 255), std::abs(high[0] - m->skyBottom.r * 255) + 1);
    }
    RenderSettings::Reset();
}

// The sky is left out under the horizon only where opaque ground truly covers the view: past a
// ground's nearer edge ahead, beside a ground the eye is not over and under a ground lying overhead,
// the sky's gradient shows as it does with no ground at all.
TEST(WindowScreenshot, SkyShowsWhereNoGroundCoversIt) {
    struct Case {
        const char* name;
        Vector3 position, scale;
        float alpha;
    };
    // The eye stands 2 m up at the origin looking along +z; the ground is red.
    const Case cases[] = {
        {"edge 20 m ahead, 200 m behind", {0, 0, -90}, {400, 1, 220}, 1},
        {"eye beyond the ground", {0, 0, -150}, {200, 1, 200}, 1},
        {"ground overhead", {0, 5, 0}, {400, 1, 400}, 1},
    };
    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    const fs::path file = OutputDir() / "ground_sky.png";
    // 0.05 below the horizon (the view is 60 degrees high): the ray meets the ground 40 m ahead.
    const int x = 640, y = 360 + static_cast<int>(0.05f / std::tan(30 * kDeg2Rad) * 360);
    auto shoot = [&](const Case* c, std::array<int, 3>& rgb) {
        TestWorld tw;
        RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
        // Each world starts from the process's state reset: the sky material is loaded again.
        ASSERT_TRUE(MaterialLibrary::Load(std::string(HR_SOURCE_DIR) + "/assets/materials.json"));
        RenderSettings::skybox = AssetRef{"material:SkyDay"};
        GameObject& cam = tw.Spawn("Main Camera");
        cam.transform().SetPosition({0, 2, 0});
        cam.AddComponent<Camera>().clearFlags = CameraClearFlags::Skybox;
        if (c) {
            GameObject& ground = tw.Spawn("Ground");
            ground.transform().SetPosition(c->position);
            ground.transform().SetLocalScale(c->scale);
            auto& mr = ground.AddComponent<MeshRenderer>();
            mr.shape = PrimitiveShape::Plane;
            mr.color = {1, 0, 0, c->alpha};
            mr.unlit = true;
        }
        ASSERT_TRUE((*created)->Screenshot(tw.world(), file.string()));
        Picture png;
        ASSERT_TRUE(png.Load(file.string()));
        const auto* p = png.At(x, y);
        rgb = {p[0], p[1], p[2]};
    };
    std::array<int, 3> open{};
    shoot(nullptr, open);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 3> seen{};
        shoot(&c, seen);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], open[i], 4) << "channel " << i;
    }
    // The ground under the eye, reaching past that ray: the ground's red.
    const Case under{"under the eye", {0, 0, 0}, {400, 1, 400}, 1};
    std::array<int, 3> red{};
    shoot(&under, red);
    EXPECT_GT(red[0], red[1] + 60);
    RenderSettings::Reset();
}

struct GuiProbe : Behaviour {
    std::shared_ptr<const Texture> picture;
    int passes = 0;
    void OnGUI() override {
        ++passes;
        GUI::RepeatButton({600, 20, 64, 32}, picture);
    }
};

// The immediate-mode pass runs once per rendered frame (not again for a screenshot) and its controls
// show over the canvases.
TEST(WindowScreenshot, ImmediateModeControlsShowOncePerFrame) {
    TestScene scene;
    auto magenta = std::make_shared<Texture>();
    magenta->width = magenta->height = 2;
    magenta->pixels = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
    auto& probe = scene.world.Spawn("Gui").AddComponent<GuiProbe>();
    probe.picture = magenta;
    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    World& world = scene.world.world();
    world.Step(1.0f / 60.0f);
    (*created)->Render(world);
    EXPECT_EQ(probe.passes, 1);
    const fs::path file = OutputDir() / "gui.png";
    ASSERT_TRUE((*created)->Screenshot(world, file.string()));
    EXPECT_EQ(probe.passes, 1);
    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    const auto* p = png.At(632, 36);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
}

using hr_test::PushMouse;

void PushFinger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 42;
    e.tfinger.x = x / 1280, e.tfinger.y = y / 720;
    SDL_PushEvent(&e);
}

TEST(WindowInput, MouseTouchAndDriverTapHitTheSameButton) {
    TestScene scene;
    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    render::WindowRenderer& renderer = **created;
    std::printf("[ video    ] %s\n", renderer.videoDriver().c_str());
    World& world = scene.world.world();
    auto frame = [&] {
        ASSERT_TRUE(renderer.PollEvents(world));
        world.Step(1.0f / 60.0f);
        renderer.Render(world);
        renderer.Present();
    };
    frame();
    const Vector2 c = TestScene::kButton.center();

    PushMouse(SDL_MOUSEMOTION, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    frame();
    EXPECT_EQ(EventSystem::Pressed(0), scene.button);
    // Held down, the button shows its pressed tint.
    const fs::path file = OutputDir() / "pressed.png";
    ASSERT_TRUE(renderer.Screenshot(world, file.string()));
    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    EXPECT_NEAR(png.At(c.x, c.y)[0], 255 * render::kPressedTint.r, 2);
    EXPECT_EQ(scene.clicks, 0) << "a click is a release";
    PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    frame();
    EXPECT_EQ(scene.clicks, 1);

    PushFinger(SDL_FINGERDOWN, c.x, c.y);
    PushFinger(SDL_FINGERUP, c.x, c.y);
    frame();
    EXPECT_EQ(scene.clicks, 2);

    EventSystem::Tap(world, c);  // what the driver's click does
    EXPECT_EQ(scene.clicks, 3);
    EXPECT_EQ(scene.otherClicks, 0);

    // Disabled: the tint shows it and the pointer no longer clicks it.
    scene.button->interactable = false;
    PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    frame();
    EXPECT_EQ(scene.clicks, 3);
    ASSERT_TRUE(renderer.Screenshot(world, file.string()));
    ASSERT_TRUE(png.Load(file.string()));
    const auto* p = png.At(c.x, c.y);  // 0.78 white at half alpha over the dark background
    EXPECT_NEAR(p[0], 0.5 * 0.78 * 255 + 0.5 * 26, 4);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The on-screen stick follows a mouse drag, and keys reach the game's input; F3 shows the overlay.
TEST(WindowInput, MouseDragsTheStickAndKeysReachTheGame) {
    TestScene scene;
    World& world = scene.world.world();
    GameObject& stickObject = scene.world.Spawn("Stick", &world.Find("/Canvas")->transform());
    auto& rt = stickObject.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {300, 100};  // screen x 300..500, y 420..620: centre (400, 520)
    rt.sizeDelta = {200, 200};
    stickObject.AddComponent<engine::Image>().color = {1, 1, 1, 0.3f};
    auto& stick = stickObject.AddComponent<Joystick>();

    auto created = render::WindowRenderer::Create(Config());
    ASSERT_TRUE(created) << created.error();
    render::WindowRenderer& renderer = **created;
    auto frame = [&] {
        ASSERT_TRUE(renderer.PollEvents(world));
        world.Step(1.0f / 60.0f);
        renderer.Render(world);
        renderer.Present();
    };
    frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, 400, 520);
    PushMouse(SDL_MOUSEMOTION, 450, 520);
    frame();
    EXPECT_NEAR(stick.value.x, 0.5f, 0.02f);
    PushMouse(SDL_MOUSEMOTION, 400, 320);  // far above: limited to the unit circle
    frame();
    EXPECT_NEAR(stick.value.y, 1.0f, 0.02f);
    EXPECT_NEAR(stick.value.x, 0.0f, 0.02f);
    PushMouse(SDL_MOUSEBUTTONUP, 400, 320);
    frame();
    EXPECT_EQ(stick.value, Vector2(0, 0));

    PushKey(SDL_KEYDOWN, SDLK_LEFT);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_LT(Input::GetAxis("Horizontal"), 0);
    PushKey(SDL_KEYUP, SDLK_LEFT);
    frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));

    EXPECT_FALSE(renderer.overlay());
    PushKey(SDL_KEYDOWN, SDLK_F3);
    frame();
    EXPECT_TRUE(renderer.overlay());
    EXPECT_GT(renderer.stats().drawCalls, 0);
}

// The program itself: with a display it writes the screenshot; without one it runs headless and says
// that it wrote none.
TEST(Program, WritesAScreenshotWhenItHasADisplay) {
    const TestDisplay& display = AcquireTestDisplay();
    const fs::path file = OutputDir() / "program.png";
    const std::string cmd = std::string(HR_BINARY_DIR) + "/app/herorider --assets " + HR_SOURCE_DIR +
                            "/assets --data-dir " + (OutputDir() / "data").string() +
                            " --window 640x360 --no-vsync --frames 3 --screenshot " + file.string() + " > " +
                            (OutputDir() / "program.log").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    if (display.kind == "offscreen") {
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 360);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Headless: the driver's screenshot opens SDL's offscreen driver on first use and draws the scene.
TEST(DriverScreenshot, DrawsTheSceneWithoutAWindowAndRejectsAMissingPath) {
    TestScene scene;
    SceneManager scenes(scene.world.world(), std::string(HR_SOURCE_DIR) + "/assets", {});
    Driver driver(scene.world.world(), scenes, 1.0f / 60.0f);
    herorider::AddScreenshotCommand(driver, scene.world.world(), nullptr);
    const fs::path file = OutputDir() / "driver.png";
    auto answer =
        nlohmann::json::parse(driver.HandleLine(R"({"cmd":"screenshot","path":")" + file.string() + "\"}"));
    ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(answer["width"], 1280);
    Picture png;
    ASSERT_TRUE(png.Load(file.string()));
    EXPECT_GT(png.At(640, 360)[0], 120);
    EXPECT_LT(png.At(640, 360)[1], 60);

    for (const char* bad : {R"({"cmd":"screenshot"})", R"({"cmd":"screenshot","path":3})",
                            R"({"cmd":"screenshot","path":""})"}) {
        auto a = nlohmann::json::parse(driver.HandleLine(bad));
        EXPECT_FALSE(a["ok"].get<bool>()) << bad;
    }
}

}  // namespace
}  // namespace engine::testing
