// The social SDK's login page while a login asks the player: a dialog on the native overlay's canvas
// (above every scene), with the permissions asked for and Continue / Cancel. Its shade covers the
// screen, so nothing under it can be pressed while it is open.
#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/SocialStandIn.h"

namespace platform {
namespace {

constexpr int kUiLayer = 5;

engine::GameObject& Rect(engine::World& world, engine::GameObject& parent, const char* name,
                         engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position,
                         engine::Vector2 size) {
    engine::GameObject& go = world.CreateObject(name, &parent.transform());
    go.SetLayer(kUiLayer);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return go;
}

engine::Text& Label(engine::World& world, engine::GameObject& parent, const char* text, int fontSize,
                    engine::Color color, engine::Vector2 position, engine::Vector2 size) {
    auto& label =
        Rect(world, parent, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, position, size).AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = color;
    label.raycastTarget = false;
    return label;
}

void AddButton(engine::World& world, engine::GameObject& parent, const char* name, const char* text,
               engine::Vector2 position, engine::Color color, std::function<void()> onClick) {
    engine::GameObject& go = Rect(world, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {240, 72});
    go.AddComponent<engine::Image>().color = color;
    go.AddComponent<engine::Button>().AddListener([onClick = std::move(onClick)] {
        engine::AudioSource::PlayClipAtPoint(engine::AssetRef{"clip:BUTTON"}, {0, 0, 0});
        onClick();
    });
    Label(world, go, text, 28, {1, 1, 1, 1}, {0, 0}, {240, 72});
}

}  // namespace

void SocialStandIn::ShowDialog(bool shown) {
    if (!shown && !dialog_) return;
    if (!dialog_) {
        engine::World& w = world_;
        // On the native overlay's canvas when there is one; on a canvas of the same rank otherwise.
        engine::GameObject* canvas = w.Find("/NativeOverlay");
        if (!canvas) {
            canvas = &w.CreateObject("SocialOverlay");
            canvas->SetLayer(kUiLayer);
            w.DontDestroyOnLoad(canvas);
            canvas->AddComponent<engine::Canvas>().sortingOrder = 1000;
            canvas->AddComponent<engine::CanvasScaler>().referenceResolution = {1280, 720};
            canvas->AddComponent<engine::RectTransform>();
        }
        engine::GameObject& shade = Rect(w, *canvas, kDialogPath, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        shade.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
        engine::GameObject& box = Rect(w, shade, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380});
        box.AddComponent<engine::Image>().color = {0.97f, 0.97f, 0.99f, 1};
        engine::GameObject& bar = Rect(w, box, "Bar", {0.5f, 1}, {0.5f, 1}, {0, -40}, {760, 80});
        bar.AddComponent<engine::Image>().color = {0.23f, 0.35f, 0.6f, 1};
        bar.GetComponent<engine::Image>()->raycastTarget = false;
        Label(w, bar, "Log in", 34, {1, 1, 1, 1}, {0, 0}, {700, 80});
        Label(w, box, "Hero Rider asks for your public profile,\nemail address and friend list.", 28,
              {0.15f, 0.15f, 0.2f, 1}, {0, 40}, {700, 120});
        AddButton(w, box, "Btn_Cancel", "Cancel", {-150, -120}, {0.55f, 0.57f, 0.6f, 1},
                  [this] { (void)Answer("cancelled"); });
        AddButton(w, box, "Btn_Continue", "Continue", {150, -120}, {0.23f, 0.35f, 0.6f, 1},
                  [this] { (void)Answer("success"); });
        dialog_ = &shade;
    }
    if (engine::GameObject* root = dialog_.Get()) {
        if (root->activeSelf() != shown) root->SetActive(shown);
        // Above a toast or dialog that opened after it was built.
        engine::Transform* parent = root->transform().parent();
        if (shown && parent && root->transform().GetSiblingIndex() + 1 != parent->childCount())
            root->transform().SetSiblingIndex(parent->childCount() - 1);
    }
}

}  // namespace platform
