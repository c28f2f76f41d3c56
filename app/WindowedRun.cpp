/*
 * Drives a world in a real window and gives the driver its screenshot command. Each turn of the
 * loop polls events, runs the optional hook before the frame, steps the game by a bounded time,
 * then renders and presents. A requested screenshot is drawn after the loop ends, from the state
 * the last step left.
 */
#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/SdlAudio.h"
#include "engine/render/WindowRenderer.h"

namespace herorider {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "1280x720" converts two items and passes, "1280x720p"
    // converts three and fails. The outputs are written only after both checks, so a failure
    // leaves the caller's values as they were.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w, height = h;
    return true;
}

int RunWindowed(engine::World& world, const WindowOptions& options) {
    using engine::Log;
    auto created = engine::render::WindowRenderer::Create(options.window);
    if (!created) {
        Log::Error("render") << created.error();
        return 1;
    }
    engine::render::WindowRenderer& renderer = **created;
    engine::render::SdlAudio audio;
    if (options.audio) audio.Open();

    // A positive count wins; without one, a screenshot alone means a single frame, and otherwise 0
    // means run until something quits.
    const int frames = options.frames > 0 ? options.frames : (options.screenshot.empty() ? 0 : 1);
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0; frames == 0 || frame < frames; ++frame) {
        if (!renderer.PollEvents(world) || engine::Application::QuitRequested()) break;
        if (options.beforeFrame && !options.beforeFrame(renderer)) break;
        auto now = std::chrono::steady_clock::now();
        // A fixed step replaces the measured time but still goes through the clamp below: 0.25 s
        // becomes 0.1 s.
        float dt = options.fixedDt > 0 ? options.fixedDt : std::chrono::duration<float>(now - last).count();
        last = now;
        // A stall (a window drag, a breakpoint) must not turn into one huge step.
        dt = std::clamp(dt, 0.0f, 0.1f);
        if (options.step)
            options.step(dt);
        else
            world.Step(dt);
        // The final frame is stepped but neither presented nor passed to afterFrame.
        if (frames > 0 && frame == frames - 1 && !options.screenshot.empty())
            break;  // drawn by the screenshot
        renderer.Render(world);
        renderer.Present();
        if (options.afterFrame) options.afterFrame(renderer);
    }
    if (!options.screenshot.empty()) {
        if (auto r = renderer.Screenshot(world, options.screenshot); !r) {
            Log::Error("render") << r.error();
            return 1;
        }
    }
    return 0;
}

void AddScreenshotCommand(engine::Driver& driver, engine::World& world, engine::Renderer* window,
                          engine::render::WindowConfig offscreen) {
    using Json = engine::Driver::Json;
    // The shared pointer keeps the handler copyable, which a captured unique_ptr would not, and
    // lets its copies use one renderer.
    auto lazy = std::make_shared<std::unique_ptr<engine::Renderer>>();
    offscreen.videoDriver = "offscreen";
    offscreen.vsync = false;
    // The handler holds the world by reference and the window by pointer, so both must outlive the
    // command.
    driver.AddCommand(
        "screenshot", "{path}: draws the scene now and writes it as PNG",
        [&world, window, lazy, offscreen](const Json& r) -> engine::Result<Json> {
            if (!r.contains("path") || !r["path"].is_string() || r["path"].get<std::string>().empty())
                return engine::Fail("\"path\" must be a file name");
            engine::Renderer* target = window;
            if (!target) {
                // Created by the first request that needs it and reused afterwards; a failed
                // creation leaves this empty, so the next request tries again.
                if (!*lazy) {
                    auto created = engine::render::WindowRenderer::Create(offscreen);
                    if (!created) return engine::Fail("screenshot: " + created.error());
                    *lazy = std::move(*created);
                }
                target = lazy->get();
            }
            const std::string path = r["path"].get<std::string>();
            if (auto shot = target->Screenshot(world, path); !shot) return engine::Fail(shot.error());
            const engine::Vector2 size = target->ScreenSize();
            return Json{
                {"path", path}, {"width", static_cast<int>(size.x)}, {"height", static_cast<int>(size.y)}};
        });
}

}  // namespace herorider
