// The promotion clip played in a real window: frames decoded ahead on the player's thread reach the
// RawImage's texture on time, so the screen shows the clip's known colour at 0.5 s and at 1.5 s.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestDisplay.h"
#include "engine/RegisterEngine.h"
#include "engine/Time.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "tests/engine/render/Picture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tools/video_maker/PromoVideo.h"

namespace engine::testing {
namespace {

using Clip = tools::PromoClip;

// Fills a canvas with a RawImage whose texture comes from a VideoPlayer on the same object, and
// runs that world against a real window renderer. A small frame loop polls events, steps the
// world, renders and presents; it turns until the player reports that it is playing, then until
// the player's own clock reaches a sample time. A screenshot is then written, loaded back and
// compared with the clip's colour table.
TEST(VideoWindow, ShowsTheClipsKnownColoursAtHalfASecondAndASecondAndAHalf) {
    TestWorld tw;
    RegisterEngineComponents(tw.registry());
    tw.world().MakeCurrent();
    GameObject& cam = tw.Spawn("Main Camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = {0, 0, 0, 1};
    GameObject& canvas = tw.Spawn("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().referenceResolution = {1280, 720};
    GameObject& screen = tw.Spawn("Board", &canvas.transform());
    auto& rt = screen.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the board over the whole canvas, so
    // the pixels sampled below belong to the clip and not to the black background.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    auto& board = screen.AddComponent<RawImage>();
    auto& player = screen.AddComponent<VideoPlayer>();
    player.url = std::string(HR_SOURCE_DIR) + "/assets/server/" + Clip::kPath;
    board.textureName = player.OutputTexture();

    render::WindowConfig config;
    config.videoDriver = AcquireTestDisplay().videoDriver;
    config.vsync = false;
    auto created = render::WindowRenderer::Create(config);
    ASSERT_TRUE(created) << created.error();
    render::WindowRenderer& renderer = **created;
    std::printf("display: %s (%s)\n", AcquireTestDisplay().kind.c_str(), renderer.videoDriver().c_str());

    // Frames paced near real time, as a window runs: the decoding thread keeps its lead.
    auto frame = [&] {
        ASSERT_TRUE(renderer.PollEvents(tw.world()));
        tw.Step();
        renderer.Render(tw.world());
        renderer.Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    player.Play();
    // A clip that does not start ends the wait after ten seconds, and the assertion below then
    // reports the player's error.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.isPlaying() && std::chrono::steady_clock::now() < deadline) frame();
    ASSERT_TRUE(player.isPlaying()) << player.Error();
    EXPECT_EQ(player.framesDecodedHere(), 0) << "a window's frames are decoded on the player's thread";

    const ::TempDir dir("hr-video-window");
    for (double at : {0.5, 1.5}) {
        while (player.time() < at - 1e-6) frame();
        const std::string file = dir / ("at_" + std::to_string(static_cast<int>(at * 10)) + ".png");
        ASSERT_TRUE(renderer.Screenshot(tw.world(), file).ok());
        Picture png;
        ASSERT_TRUE(png.Load(file));
        // The cast drops the fraction, so the table is read by whole second: 0.5 takes entry 0 and
        // 1.5 takes entry 1.
        const tools::PromoColour want = Clip::kColours[static_cast<int>(at)];
        const auto* p = png.At(640, 240);  // above the clip's bottom strip
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        EXPECT_NEAR(p[0], want.r, 16);
        EXPECT_NEAR(p[1], want.g, 16);
        EXPECT_NEAR(p[2], want.b, 16);
        // Row 700 of 720 is close to the bottom edge. A sum under 150 means less than 50 a channel
        // on average; an upside-down picture would have its strip at the top instead.
        const auto* strip = png.At(20, 700);  // the clip's dark strip at the bottom: not flipped
        EXPECT_LT(strip[0] + strip[1] + strip[2], 150);
    }
}

}  // namespace
}  // namespace engine::testing
