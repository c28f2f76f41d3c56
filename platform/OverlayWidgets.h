#pragma once
// The pieces the stand-ins' native windows are built of (toasts, dialogs, the web view, the login
// page): engine UI on a canvas of its own above every scene's, so they look and press the same.
#include <functional>

#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
class World;
}  // namespace engine

namespace platform::overlay {

constexpr int kUiLayer = 5;

// A canvas above every scene's (kept across scene loads) with the click every overlay button plays:
// the sound sits on the canvas, which stays live when the pressed window closes.
engine::GameObject& CreateCanvas(engine::World& world, const char* name);

engine::GameObject& Rect(engine::World& world, engine::GameObject* parent, const char* name,
                         engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position,
                         engine::Vector2 size);
// Centred, filled with `color`.
engine::GameObject& Panel(engine::World& world, engine::GameObject* parent, const char* name,
                          engine::Vector2 position, engine::Vector2 size, engine::Color color);
// Centred text; a zero size fills the parent.
engine::Text& Label(engine::World& world, engine::GameObject& parent, int fontSize, engine::Color color,
                    engine::Vector2 position = {0, 0}, engine::Vector2 size = {0, 0});
// A button that clicks (the canvas's click, when `canvas` has one) and then acts; its label is returned.
engine::Text& Button(engine::World& world, engine::GameObject& canvas, engine::GameObject& parent,
                     const char* name, engine::Vector2 position, engine::Vector2 size, engine::Color color,
                     std::function<void()> onClick);

}  // namespace platform::overlay
