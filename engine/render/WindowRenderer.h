#pragma once
// The windowed Renderer: an SDL window with an OpenGL 3.3 core context drawing the World's cameras
// (meshes, lights, sky, render targets) and canvases every frame, and feeding SDL's keyboard, mouse
// and touch events to the engine's input model.
#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/render/SdlWindow.h"

namespace engine::render {

class WindowRenderer final : public Renderer {
public:
    static Result<std::unique_ptr<WindowRenderer>> Create(const WindowConfig& config);
    ~WindowRenderer() override;

    bool PollEvents(World& world) override;
    void Render(World& world) override;
    void Present() override;
    Result<void> Screenshot(World& world, const std::string& path) override;
    bool HasWindow() const override { return true; }
    Vector2 ScreenSize() const override;
    const RenderStats& stats() const override;

    // The frame-time overlay (F3 toggles it).
    void SetOverlay(bool on);
    bool overlay() const;
    const std::string& videoDriver() const;

    struct Impl;

private:
    explicit WindowRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
