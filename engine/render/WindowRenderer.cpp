#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include <stb/stb_image_write.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/GlBackend.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SdlInput.h"
#include "engine/render/UiCollector.h"
#include "engine/render/WorldLabels.h"
#include "engine/ui/GUI.h"

namespace engine::render {

struct WindowRenderer::Impl {
    SdlWindow window;
    GlBackend gl;
    GlyphAtlas font;
    MeshBatcher batcher;
    UiBatcher ui;
    SceneCollector scene;
    UiCollector uiCollector;
    WorldLabels worldLabels;
    SdlInput input;
    RenderStats stats;
    bool overlay = false;
    bool minimized = false;
    bool shadows = true;
    double smoothedMs = 0;
    std::chrono::steady_clock::time_point lastPresent{};
    int width = 0, height = 0;

    void DrawOverlay() {
        char line[160];
        std::snprintf(line, sizeof line,
                      "%.2f ms  (%.0f fps)   draw calls %d   triangles %d   objects %d, culled %d",
                      smoothedMs, smoothedMs > 0 ? 1000.0 / smoothedMs : 0.0, stats.drawCalls,
                      stats.triangles, stats.objectsDrawn, stats.objectsCulled);
        ui.Quad({0, 0, 700, 26}, {0, 0, 0, 0.6f});
        ui.Text({8, 3, 690, 22}, line, 15, {1, 1, 0.4f, 1}, TextAlign::UpperLeft, font, gl.FontTexture(font));
    }

    // The immediate-mode pass's controls, drawn over the canvases as their textures.
    void DrawGui() {
        for (const GuiDraw& d : GUI::Draws()) {
            if (!d.texture) continue;
            char key[48];
            std::snprintf(key, sizeof key, "gui:%p", static_cast<const void*>(d.texture.get()));
            const std::uint32_t tex =
                gl.Texture(d.texture->name.empty() ? key : "gui:" + d.texture->name, d.texture);
            if (tex) ui.Quad({d.rect.x, d.rect.y, d.rect.width, d.rect.height}, {1, 1, 1, 1}, tex);
        }
    }

    // runGui: run the OnGUI pass first; a screenshot redraws the frame without acting again.
    void Draw(World& world, bool runGui) {
        window.DrawableSize(width, height);
        // The UI lays out against the drawable size, so a resize takes effect this frame.
        Screen::width = width;
        Screen::height = height;
        if (Application::ScreenWidth() != width || Application::ScreenHeight() != height)
            Application::SetScreenSize(width, height);
        RenderStats frame;
        frame.frameMs = stats.frameMs;
        gl.stats() = frame;

        scene.Collect(world);
        scene.DrawCameras(gl, batcher, width, height, shadows);
        ui.Clear();
        ui.SetSolid(gl.FontTexture(font), GlyphAtlas::kWhiteUv, GlyphAtlas::kWhiteUv);
        const int atlasGeneration = font.generation();
        worldLabels.Collect(world, ui, font, gl, width, height);
        uiCollector.Collect(world, ui, font, gl);
        if (font.generation() != atlasGeneration) {
            // The atlas filled up and started over mid-frame: the quads before that point at evicted
            // glyphs, so the frame's UI is laid out again on the fresh page.
            ui.Clear();
            ui.SetSolid(gl.FontTexture(font), GlyphAtlas::kWhiteUv, GlyphAtlas::kWhiteUv);
            worldLabels.Collect(world, ui, font, gl, width, height);
            uiCollector.Collect(world, ui, font, gl);
        }
        if (runGui) world.RunOnGUI();
        DrawGui();
        gl.stats().objectsDrawn = scene.objectsDrawn();
        gl.stats().objectsCulled = scene.objectsCulled();
        if (overlay) {
            // Last frame's figures: this frame's draw calls are not known until it is drawn.
            DrawOverlay();
        }
        gl.FontTexture(font);  // glyphs laid out this frame
        gl.BindTarget("", width, height);
        gl.DrawUi(ui, width, height);
        gl.stats().textureBytes = gl.TextureBytes();
        stats = gl.stats();
    }
};

// While a renderer lives, video players decode ahead of the frames it draws.
WindowRenderer::WindowRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    ++Screen::renderers;
}
WindowRenderer::~WindowRenderer() {
    --Screen::renderers;
}

Result<std::unique_ptr<WindowRenderer>> WindowRenderer::Create(const WindowConfig& config) {
    auto impl = std::make_unique<Impl>();
    if (auto r = impl->window.Open(config); !r) return Fail(r.error());
    if (auto r = impl->gl.Init(); !r) return Fail(r.error());
    impl->shadows = config.shadows;
    impl->input.SetWindow(impl->window.handle());
    Log::Info("render") << "window " << config.width << "x" << config.height << " on "
                        << impl->window.videoDriver() << ", "
                        << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << ", "
                        << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << ", vsync "
                        << (config.vsync ? "on" : "off");
    impl->lastPresent = std::chrono::steady_clock::now();
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(std::move(impl)));
}

bool WindowRenderer::PollEvents(World&) {
    SdlInput::Actions actions = impl_->input.Poll();
    if (actions.toggleOverlay) impl_->overlay = !impl_->overlay;
    if (actions.toggleFullscreen) impl_->window.ToggleFullscreen();
    // A minimised window is the desktop's version of a phone app sent to the background.
    if (actions.minimized >= 0) {
        impl_->minimized = actions.minimized == 1;
        Application::SetPaused(impl_->minimized);
    }
    return !actions.quit;
}

void WindowRenderer::Render(World& world) {
    if (!impl_->minimized) impl_->Draw(world, true);  // nothing to show: skip the frame's drawing
}

void WindowRenderer::Present() {
    if (impl_->minimized)
        SDL_Delay(15);  // no vsync to wait for while hidden; do not spin
    else
        impl_->window.Swap();
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - impl_->lastPresent).count();
    impl_->lastPresent = now;
    impl_->stats.frameMs = ms;
    impl_->smoothedMs = impl_->smoothedMs == 0 ? ms : impl_->smoothedMs * 0.9 + ms * 0.1;
}

Result<void> WindowRenderer::Screenshot(World& world, const std::string& path) {
    impl_->Draw(world, false);
    PixelImage img = impl_->gl.ReadPixels(impl_->width, impl_->height);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;  // the window has no alpha to show
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4))
        return Fail("screenshot " + path + ": cannot write the file");
    Log::Info("render") << "screenshot " << path << " (" << img.width << "x" << img.height << ")";
    return Ok();
}

Vector2 WindowRenderer::ScreenSize() const {
    int w = 0, h = 0;
    impl_->window.DrawableSize(w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

const RenderStats& WindowRenderer::stats() const {
    return impl_->stats;
}
void WindowRenderer::SetOverlay(bool on) {
    impl_->overlay = on;
}
bool WindowRenderer::overlay() const {
    return impl_->overlay;
}
const std::string& WindowRenderer::videoDriver() const {
    return impl_->window.videoDriver();
}

}  // namespace engine::render
