#pragma once
// The size of the screen the game draws to, in pixels. The window (or the driver, or a test) sets it;
// headless runs keep the default. UI layout reads it every time, so a resize takes effect at once.
namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // Renderers alive now (windows, a screenshot's offscreen one); not touched by Reset, as renderers
    // outlive the worlds they draw.
    static inline int renderers = 0;
    static void Reset() {
        width = 1280;
        height = 720;
    }
};

}  // namespace engine
