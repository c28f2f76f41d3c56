#pragma once
// The SDL window and its OpenGL 3.3 core context. Only engine/render/ includes SDL.
#include <string>

#include "engine/Result.h"

struct SDL_Window;

namespace engine::render {

struct WindowConfig {
    int width = 1280, height = 720;
    bool vsync = true;
    bool fullscreen = false;
    bool shadows = true;  // the sun's shadow map; off for slow machines and for measuring its cost
    std::string title = "Hero Rider";
    // Empty: SDL's choice (x11 with a display, else its offscreen driver); "offscreen" forces it.
    std::string videoDriver;
};

// True when a window can be shown: an X11 or Wayland display is named in the environment.
bool DisplayAvailable();
// True when the named display answers: its server is there and SDL would open a real window on it.
bool DisplayReachable();

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;

    Result<void> Open(const WindowConfig& config);
    void Swap();
    void ToggleFullscreen();
    void SetVsync(bool on);
    void DrawableSize(int& w, int& h) const;
    const std::string& videoDriver() const { return driver_; }
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    std::string driver_;
};

}  // namespace engine::render
