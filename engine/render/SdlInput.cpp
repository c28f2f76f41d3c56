/*
 * Empties SDL's event queue once per call and passes keys, mouse and touches on to the engine's
 * input queue, while quit, overlay and fullscreen requests go back to the caller as flags. Mouse
 * and fingers end up as the same kind of pointer: the mouse is pointer 0 and each finger holds a
 * small id from its press to its lift. The finger table and the mouse button state outlive a call,
 * because a press and its release may arrive in different frames.
 */
#include "engine/render/SdlInput.h"

#include <SDL.h>

#include <optional>

#include "engine/ui/Input.h"

namespace engine::render {
namespace {

// Matches keycodes, which follow the keyboard layout, so W, A, S and D are found by letter and not
// by position. A key without an entry gives nullopt and Poll queues nothing for it.
std::optional<KeyCode> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the back key
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F4:
            return KeyCode::F4;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        default:
            return std::nullopt;
    }
}

}  // namespace

int SdlInput::PointerForFinger(std::int64_t finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest id not held by the mouse or another finger: the first finger is pointer 0.
    for (int id = 0;; ++id) {
        // With the mouse held, the first finger gets 1 and the next 2; once finger 1 lifts, the
        // next touch takes 1 again.
        bool used = id == 0 && mouseDown_;
        for (const auto& [f, p] : fingers_) used = used || p == id;
        if (!used) return fingers_[finger] = id;
    }
}

SdlInput::Actions SdlInput::Poll() {
    Actions actions;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    if (window_) {
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
    }
    // A 1280-wide window with 2560 drawable pixels gives sx = 2, so a click at x = 100 is queued
    // at 200.
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                actions.quit = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                // Dropping auto-repeat leaves one down event for a held key.
                if (down && e.key.repeat) break;
                const SDL_Keycode k = e.key.keysym.sym;
                if (down && k == SDLK_F3) actions.toggleOverlay = true;
                // Breaks before KeyOf, so the Enter press of Alt+Enter is not also queued as
                // Return.
                if (down && (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    actions.toggleFullscreen = true;
                    break;
                }
                if (auto key = KeyOf(k)) Input::QueueKey(*key, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // A touch already arrives as finger events; its emulated mouse event would count
                // it twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Vector2 p{e.button.x * sx, e.button.y * sy};
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    mouseDown_ = true;
                    Input::QueuePointerDown(p, 0);
                } else {
                    mouseDown_ = false;
                    Input::QueuePointerUp(p, 0);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueuePointerMove({e.motion.x * sx, e.motion.y * sy}, 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch positions are fractions of the window.
                Vector2 p{e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)};
                // Only a press may claim an id, so a move or lift without a known press gives -1
                // and is dropped.
                const int id = PointerForFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                if (e.type == SDL_FINGERDOWN) {
                    Input::QueuePointerDown(p, id);
                } else if (e.type == SDL_FINGERMOTION) {
                    Input::QueuePointerMove(p, id);
                } else {
                    Input::QueuePointerUp(p, id);
                    // Freed only after the lift is queued under this id.
                    fingers_.erase(e.tfinger.fingerId);
                }
                break;
            }
            default:
                break;
        }
    }
    return actions;
}

}  // namespace engine::render
