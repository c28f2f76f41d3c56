/*
 * Builds a small world in one constructor: two cameras, a light, two coloured meshes and a canvas
 * whose widgets lie at the rects of the header, so that a test can look for a known colour or
 * press a known pixel. Component types are registered and the world is made current before
 * anything is spawned. The minimap camera and the Map widget are joined only by the string
 * "Minimap". Button presses are counted in the scene object itself, which therefore has to stay in
 * place as long as its buttons can be pressed.
 */
#include "TestScene.h"

#include "engine/RegisterEngine.h"
#include "engine/media/TextureLibrary.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// A widget placed by its top-left corner in 1280×720 canvas units (y down, as the rects above).
RectTransform& Place(GameObject& go, Rect r) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    // The rects count y downwards and the anchored position counts it upwards, hence the minus:
    // kCorner {20, 20, 160, 90} becomes the position (20, -20) with the size 160×90. With anchor
    // and pivot both at the top-left corner, no half sizes enter the sum.
    rt.anchoredPosition = {r.x, -r.y};
    rt.sizeDelta = {r.width, r.height};
    return rt;
}

}  // namespace

TestScene::TestScene() {
    RegisterEngineComponents(world.registry());
    world.world().MakeCurrent();

    GameObject& cam = world.Spawn("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = CameraClearFlags::SolidColor;
    c.backgroundColor = {0.1f, 0.1f, 0.15f, 1};

    GameObject& sun = world.Spawn("Sun");
    sun.transform().SetEulerAngles({40, 20, 0});
    sun.AddComponent<Light>();

    GameObject& box = world.Spawn("Box");
    box.transform().SetLocalScale({3, 3, 3});
    box.transform().SetEulerAngles({0, 30, 0});
    auto& mr = box.AddComponent<MeshRenderer>();
    mr.color = {0.9f, 0.1f, 0.1f, 1};

    // Camera and slab stand 100 units along x from the red box, and the camera is pitched 90
    // degrees to look down on the slab from 20 units up.
    GameObject& mapCam = world.Spawn("Minimap Camera");
    mapCam.transform().SetPosition({100, 20, 0});
    mapCam.transform().SetEulerAngles({90, 0, 0});
    auto& mc = mapCam.AddComponent<Camera>();
    mc.orthographic = true;
    mc.orthographicSize = 10;
    mc.targetTexture = "Minimap";
    mc.clearFlags = CameraClearFlags::SolidColor;
    mc.backgroundColor = {0, 0, 0, 1};
    mc.depth = -1;
    GameObject& slab = world.Spawn("Slab");
    slab.transform().SetPosition({100, 0, 0});
    slab.transform().SetLocalScale({30, 1, 30});
    slab.AddComponent<MeshRenderer>().color = {0.1f, 0.2f, 1, 1};

    GameObject& canvas = world.Spawn("Canvas");
    canvas.AddComponent<Canvas>();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1280, 720};
    Transform* root = &canvas.transform();

    GameObject& corner = world.Spawn("Corner", root);
    Place(corner, kCorner);
    corner.AddComponent<Image>().color = {0, 1, 0, 1};

    auto tile = std::make_shared<Texture>();
    tile->name = "tile";
    tile->width = 4, tile->height = 4;
    // Every row is the same, two red pixels and then two blue ones, so the picture looks alike
    // whichever end the rows are counted from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile->pixels.insert(tile->pixels.end(),
                                {std::uint8_t(x < 2 ? 255 : 0), 0, std::uint8_t(x < 2 ? 0 : 255), 255});
    TextureLibrary::Add("tile", tile);
    GameObject& sprite = world.Spawn("Sprite", root);
    Place(sprite, kSprite);
    sprite.AddComponent<Image>().sprite = AssetRef{"sprite:tile"};

    GameObject& label = world.Spawn("Label", root);
    Place(label, kText);
    auto& text = label.AddComponent<Text>();
    text.text = "Hero Rider: ünïcödé";
    text.fontSize = 32;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = {1, 1, 1, 1};

    GameObject& timer = world.Spawn("Timer", root);
    Place(timer, kTimer);
    auto& fill = timer.AddComponent<Image>();
    fill.color = {1, 1, 0, 1};
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 2;  // top
    fill.fillClockwise = true;
    // A quarter turn clockwise from the top fills the upper right quarter of kTimer: x 70 to 120
    // and y 600 to 650, around the centre (70, 650).
    fill.SetFillAmount(0.25f);

    auto makeButton = [&](const char* name, Rect r, int& counter) {
        GameObject& go = world.Spawn(name, root);
        Place(go, r);
        go.AddComponent<Image>().color = {1, 1, 1, 1};
        auto& b = go.AddComponent<Button>();
        // The listener holds a reference to the scene's own counter, not to this lambda's
        // parameter, so it stays valid after makeButton returns.
        b.AddListener([&counter] { ++counter; });
        return &b;
    };
    button = makeButton("Btn", kButton, clicks);
    otherButton = makeButton("Btn2", kOtherButton, otherClicks);

    GameObject& map = world.Spawn("Map", root);
    Place(map, kMinimap);
    map.AddComponent<RawImage>().textureName = "Minimap";
}

}  // namespace engine::testing
