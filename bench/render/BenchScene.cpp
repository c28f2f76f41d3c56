/*
 * Fills a world with what the render benchmarks draw: a camera and a sun, primitives laid out
 * block by block along z, and a HUD canvas on top. The constructor does all of it and nothing here
 * steps the world, so the level stays still unless a caller moves it. The random generator has a
 * fixed seed, which gives repeated runs of one build the same buildings. Primitives() reads the
 * mesh items back out of that world, for callers that draw without the renderer.
 */
#include "BenchScene.h"

#include <random>

#include "engine/RegisterEngine.h"
#include "engine/render/SceneCollector.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bench {

using namespace engine;

namespace {

// One point serves as both anchors and pivot, so the size does not stretch with the parent and pos
// is counted from that point: anchor {1, 0} with pos {-40, 40} puts the rect's bottom right corner
// 40 in and 40 up from the parent's.
RectTransform& Place(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace

BenchScene::BenchScene(int count) {
    RegisterEngineComponents(registry);
    world.MakeCurrent();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);

    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 6, -14});
    cam.transform().SetEulerAngles({12, 0, 0});
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = CameraClearFlags::SolidColor;
    // With a count of 2000 the last block lies at z = 1370, while the camera at z = -14 sees no
    // further than 400, so most blocks are there to be culled.
    c.farClipPlane = 400;
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    auto add = [&](PrimitiveShape shape, Vector3 pos, Vector3 scale, Color color, float yaw = 0) {
        GameObject& go = world.CreateObject("P" + std::to_string(primitives));
        go.transform().SetPosition(pos);
        go.transform().SetLocalScale(scale);
        go.transform().SetEulerAngles({0, yaw, 0});
        auto& mr = go.AddComponent<MeshRenderer>();
        mr.shape = shape;
        mr.color = color;
        ++primitives;
    };
    add(PrimitiveShape::Plane, {0, 0, 150}, {30, 1, 40}, {0.3f, 0.55f, 0.25f, 1});
    // Along the road, block after block, until the count is reached.
    for (int block = 0; primitives < count; ++block) {
        // Blocks are 12 apart, equal to the slab's z scale, so the road runs on without gaps.
        const float z = -10 + block * 12.0f;
        add(PrimitiveShape::Box, {0, 0.05f, z}, {10, 0.1f, 12}, {0.22f, 0.22f, 0.24f, 1});
        // The count is checked before each side and each building but not before the five props
        // that follow, so the total can end above it: at 2000 the last side starts from 1994, adds
        // three buildings and five props, and primitives stops at 2002.
        for (int side = -1; side <= 1 && primitives < count; side += 2) {
            for (int i = 0; i < 3 && primitives < count; ++i) {
                // Drawn once and kept, because the box's scale and its centre height h / 2 must
                // agree.
                float h = 4 + u(rng) * 20;
                add(PrimitiveShape::Box, {side * (14 + i * 12.0f), h / 2, z + u(rng) * 4}, {8, h, 8},
                    {0.5f + u(rng) * 0.4f, 0.5f + u(rng) * 0.3f, 0.5f + u(rng) * 0.3f, 1});
            }
            add(PrimitiveShape::Cylinder, {side * 7.0f, 1.5f, z}, {0.3f, 1.5f, 0.3f},
                {0.45f, 0.3f, 0.15f, 1});
            add(PrimitiveShape::Sphere, {side * 7.0f, 3.8f, z}, {2.2f, 2.2f, 2.2f}, {0.2f, 0.6f, 0.2f, 1});
            add(PrimitiveShape::Cylinder, {side * 5.5f, 2.5f, z + 6}, {0.15f, 2.5f, 0.15f},
                {0.6f, 0.6f, 0.65f, 1});
            add(PrimitiveShape::Box, {side * 5.2f, 0.5f, z + 3}, {0.3f, 1, 3}, {0.9f, 0.9f, 0.9f, 1});
            add(PrimitiveShape::Capsule, {side * 3.0f, 1, z + 8}, {0.6f, 0.5f, 0.6f}, {0.9f, 0.6f, 0.2f, 1});
        }
        if (block % 4 == 2) add(PrimitiveShape::Torus, {0, 4, z}, {6, 6, 6}, {0.9f, 0.2f, 0.2f, 1}, 90);
    }

    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().referenceResolution = {1280, 720};
    Transform* root = &canvas.transform();
    // Hands the Image back so that the caller can set a fill on it, as the timer and the health
    // bar do.
    auto image = [&](const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color col) -> Image& {
        GameObject& go = world.CreateObject(name, root);
        Place(go, anchor, pos, size);
        auto& img = go.AddComponent<Image>();
        img.color = col;
        return img;
    };
    auto text = [&](const char* name, Vector2 anchor, Vector2 pos, Vector2 size, const char* s, int px) {
        GameObject& go = world.CreateObject(name, root);
        Place(go, anchor, pos, size);
        auto& t = go.AddComponent<Text>();
        t.text = s;
        t.fontSize = px;
        t.alignment = TextAnchor::MiddleCenter;
    };
    image("TopBar", {0.5f, 1}, {0, 0}, {1280, 70}, {0, 0, 0, 0.45f});
    for (int i = 0; i < 4; ++i)
        image("Coin", {0, 1}, {20 + i * 170.0f, -15}, {150, 40}, {0.95f, 0.8f, 0.2f, 1});
    text("Score", {0.5f, 1}, {0, -10}, {400, 50}, "SCORE 12 345", 34);
    text("Mission", {1, 1}, {-20, -10}, {300, 50}, "Mission 3 / 12", 26);
    auto& timer = image("Timer", {1, 1}, {-20, -90}, {90, 90}, {1, 1, 1, 0.9f});
    timer.fillMethod = FillMethod::Radial360;
    timer.SetFillAmount(0.6f);
    image("Stick", {0, 0}, {40, 40}, {220, 220}, {1, 1, 1, 0.35f});
    // Centred on the stick: 40 + 220 / 2 and 115 + 70 / 2 are both 150.
    image("Knob", {0, 0}, {115, 115}, {70, 70}, {1, 1, 1, 0.8f});
    for (int i = 0; i < 3; ++i) {
        GameObject& go = world.CreateObject("Btn", root);
        Place(go, {1, 0}, {-40 - i * 150.0f, 40}, {130, 130});
        go.AddComponent<Image>().color = {0.2f, 0.5f, 0.9f, 0.85f};
        go.AddComponent<Button>();
    }
    text("Speed", {0.5f, 0}, {0, 30}, {300, 60}, "88 km/h", 40);
    image("Health", {0.5f, 0}, {0, 100}, {400, 24}, {0.9f, 0.2f, 0.2f, 1}).SetFillAmount(0.7f);
}

std::vector<render::MeshItem> BenchScene::Primitives() {
    render::SceneCollector collector;
    // Collected anew on each call and returned by value, so the list outlives this local
    // collector.
    collector.Collect(world);
    return collector.meshes();
}

}  // namespace bench
