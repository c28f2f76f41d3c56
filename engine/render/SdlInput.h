#pragma once
// SDL's keyboard, mouse and touch events into the engine's input queue (engine/ui/Input.h), which the
// frame's input phase applies and the event system hit-tests. Positions are scaled from window to
// drawable pixels, so the pointer meets the UI where it is drawn.
#include <cstdint>
#include <map>

struct SDL_Window;

namespace engine::render {

class SdlInput {
public:
    struct Actions {
        bool quit = false;
        bool toggleOverlay = false;     // F3
        bool toggleFullscreen = false;  // F11 or Alt+Enter
        int minimized = -1;             // 1: the window was minimised, 0: restored, -1: neither
    };

    void SetWindow(SDL_Window* window) { window_ = window; }
    Actions Poll();

private:
    int PointerForFinger(std::int64_t finger, bool allocate);
    SDL_Window* window_ = nullptr;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
    bool mouseDown_ = false;
};

}  // namespace engine::render
