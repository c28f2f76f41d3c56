#pragma once
// How the program shows a World: a window with OpenGL (engine/render/), or nothing at all. app/ picks
// one once; components never know which, so headless runs and tests need no display.
#include <cstddef>
#include <string>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

class World;

// What the last frame cost; the F3 overlay shows it.
struct RenderStats {
    double frameMs = 0;  // wall time between the last two presented frames
    int drawCalls = 0;   // GL draw calls of the last Render
    int triangles = 0;
    int objectsDrawn = 0;  // mesh renderers that passed culling, summed over cameras
    int objectsCulled = 0;
    int batches = 0;               // vertex streams filled and sent (each may take several draw calls)
    std::size_t textureBytes = 0;  // texture memory held on the GPU (render targets, atlas, pictures)
    int shadowRedraws = 0;         // the kept shadow map of the standing casters drawn again
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Moves window, keyboard, pointer and touch events into the engine's input model. False once the
    // window was asked to close.
    virtual bool PollEvents(World& world) = 0;
    // Draws one frame of the World's cameras and canvases into the back buffer.
    virtual void Render(World& world) = 0;
    // Shows the drawn frame; waits for the display's refresh when vsync is on.
    virtual void Present() = 0;
    // Draws the World now and writes the picture as PNG (about 100 ms: never per frame).
    virtual Result<void> Screenshot(World& world, const std::string& path) = 0;

    virtual bool HasWindow() const = 0;
    virtual Vector2 ScreenSize() const = 0;  // pixels
    virtual const RenderStats& stats() const = 0;
};

// Headless: holds no window, draws nothing, and says so when asked for a picture.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Vector2 screenSize = {1280, 720}) : size_(screenSize) {}
    bool PollEvents(World&) override { return true; }
    void Render(World&) override {}
    void Present() override {}
    Result<void> Screenshot(World&, const std::string& path) override {
        return Fail("screenshot " + path + ": no window in a headless run (run with a display)");
    }
    bool HasWindow() const override { return false; }
    Vector2 ScreenSize() const override { return size_; }
    const RenderStats& stats() const override { return stats_; }

private:
    Vector2 size_;
    RenderStats stats_;
};

}  // namespace engine
