#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's first window asks D-Bus for the screensaver and input-method services; libdbus keeps those
// buffers for the life of the process. Not ours to free, so the leak check is told to expect them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace engine::render {

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool DisplayReachable() {
    if (!DisplayAvailable()) return false;
    // With a display named but no server behind it SDL quietly picks its offscreen driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return !name.empty() && name != "offscreen" && name != "dummy";
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem (and the GL driver it loaded) stays up until the process ends: opening a
    // window again is then cheap, and leak checkers can still name the driver's own allocations.
}

Result<void> SdlWindow::Open(const WindowConfig& config) {
    if (!config.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, config.videoDriver.c_str());
    // Touch and mouse are told apart by the input code; no synthetic mouse events from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("window: SDL video: ") + SDL_GetError());
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // One reference to the GL library held for the process, so that closing the last window does not
    // unload the driver (see the destructor).
    static const bool glPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glPinned;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (!window_) return Fail(std::string("window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return Fail(std::string("window: OpenGL 3.3 core context: ") + SDL_GetError());
    fullscreen_ = config.fullscreen;
    SetVsync(config.vsync);
    return Ok();
}

void SdlWindow::SetVsync(bool on) {
    // Under Xvfb setting interval 0 reports an error although it takes effect: a warning only.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && SDL_GL_GetSwapInterval() != (on ? 1 : 0))
        Log::Warn("render") << "swap interval " << (on ? 1 : 0) << " not available: " << SDL_GetError();
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

}  // namespace engine::render
