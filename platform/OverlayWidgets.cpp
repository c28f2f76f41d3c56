/*
 * Builds the canvas, boxes, texts and buttons of the native-style windows from ordinary UI
 * components. Rect makes the bare object, Panel and Label add an image or a text to it, and Button
 * lays a Label over a Panel that takes the press. The canvas has to exist first, since Button
 * looks there for its click sound.
 */
#include "platform/OverlayWidgets.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform::overlay {

engine::GameObject& CreateCanvas(engine::World& world, const char* name) {
    engine::GameObject& root = world.CreateObject(name);
    root.SetLayer(kUiLayer);
    world.DontDestroyOnLoad(&root);
    root.AddComponent<engine::Canvas>().sortingOrder = 1000;  // above every scene canvas
    root.AddComponent<engine::CanvasScaler>().referenceResolution = {1280, 720};
    root.AddComponent<engine::RectTransform>();
    auto& click = root.AddComponent<engine::AudioSource>();
    // Otherwise the click could sound as soon as the canvas is made.
    click.playOnAwake = false;
    click.clip = engine::AssetRef{"clip:BUTTON"};
    return root;
}

engine::GameObject& Rect(engine::World& world, engine::GameObject* parent, const char* name,
                         engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position,
                         engine::Vector2 size) {
    engine::GameObject& go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    go.SetLayer(kUiLayer);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return go;
}

engine::GameObject& Panel(engine::World& world, engine::GameObject* parent, const char* name,
                          engine::Vector2 position, engine::Vector2 size, engine::Color color) {
    engine::GameObject& go = Rect(world, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    go.AddComponent<engine::Image>().color = color;
    return go;
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, int fontSize, engine::Color color,
                    engine::Vector2 position, engine::Vector2 size) {
    // Only when both sides are zero: anchors from 0 to 1 with no extra size then stretch the text
    // over the parent, and `position` is ignored.
    const bool fill = size.x == 0 && size.y == 0;
    engine::GameObject& go = fill ? Rect(world, &parent, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0})
                                  : Rect(world, &parent, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& text = go.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = color;
    // Lets a press through to what lies under the text, such as a button's image.
    text.raycastTarget = false;
    return text;
}

engine::Text& Button(engine::World& world, engine::GameObject& canvas, engine::GameObject& parent,
                     const char* name, engine::Vector2 position, engine::Vector2 size, engine::Color color,
                     std::function<void()> onClick) {
    engine::GameObject& go = Panel(world, &parent, name, position, size, color);
    engine::Ref<engine::AudioSource> click = canvas.GetComponent<engine::AudioSource>();
    // `onClick` must hold a function, as it is called unchecked. The sound is looked up on each
    // press, so a canvas without one gives a silent button that still acts, and it starts first
    // because `onClick` may close the window.
    go.AddComponent<engine::Button>().AddListener([click, onClick = std::move(onClick)] {
        if (engine::AudioSource* sound = click.Get()) sound->Play();
        onClick();
    });
    return Label(world, go, 28, {1, 1, 1, 1});
}

}  // namespace platform::overlay
