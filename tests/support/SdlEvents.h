#pragma once
// Pointer events pushed into SDL's queue, as a mouse would send them, for the window tests.
#include <SDL.h>

namespace hr_test {

inline void PushMouse(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(x), e.motion.y = static_cast<Sint32>(y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(x), e.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&e);
}

}  // namespace hr_test
