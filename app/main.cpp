#include <CLI/CLI.hpp>

#include <filesystem>

#include "app/WindowedRun.h"
#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/ui/Input.h"

int main(int argc, char** argv) {
    CLI::App app{"Hero Rider"};
    bool headless = false, noVsync = false, fullscreen = false;
    std::string windowSize = "1280x720", screenshot;
    int frames = 0;
    app.add_flag("--headless", headless, "No window; fixed frame time");
    app.add_option("--window", windowSize, "Window size WxH (default 1280x720)");
    app.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh (for measuring)");
    app.add_flag("--fullscreen", fullscreen, "Start full screen (F11 toggles)");
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame");
    app.add_option("--frames", frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);

    herorider::WindowOptions window;
    if (!herorider::ParseWindowSize(windowSize, window.window.width, window.window.height)) {
        std::fprintf(stderr, "--window: expected WxH such as 1280x720, got \"%s\"\n", windowSize.c_str());
        return 2;
    }
    window.window.vsync = !noVsync;
    window.window.fullscreen = fullscreen;
    window.frames = frames;
    window.screenshot = screenshot;

    engine::Registry registry;
    engine::RegisterEngineComponents(registry);
    engine::World world(registry);
    world.MakeCurrent();
    engine::InstallInput(world);
    if (std::filesystem::exists("assets/materials.json"))
        if (auto r = engine::MaterialLibrary::Load("assets/materials.json"); !r)
            engine::Log::Error() << r.error();

    if (!headless && engine::render::DisplayAvailable()) return herorider::RunWindowed(world, window);
    if (!headless) engine::Log::Info() << "no display: running headless";
    if (!screenshot.empty()) engine::Log::Warn("render") << "--screenshot needs a window; none written";
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    engine::Log::Info() << "Hero Rider";
    return 0;
}
