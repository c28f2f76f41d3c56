// The analytics stand-in's window overlay (F4): the newest calls of the three services, one line each,
// in the top-left corner over every scene. It takes no pointer: the game under it stays pressable.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AnalyticsStandIn.h"

namespace platform {
namespace {

constexpr int kUiLayer = 5;
// With the heading this makes at most 15 lines, so the panel grows to 14 + 15 * 24.5 = 381.5 units
// of the 720-unit reference height.
constexpr std::size_t kShownLines = 14;

}  // namespace

// Missing "seq" and "call" fields read as 0 and empty text. Only the fields named here are shown:
// a progressionEvent's status and progression, or an init's appId, appear in the files but not in
// this line.
std::string AnalyticsStandIn::OverlayLine(Service service, const Json& line) {
    std::string text = "#" + std::to_string(line.value("seq", 0ULL)) + " " +
                       AnalyticsStandIn::NameOf(service) + " " + line.value("call", std::string());
    if (line.contains("name") && line["name"].is_string()) text += " " + line["name"].get<std::string>();
    // An empty object is skipped, so an event without parameters ends at its name, while a plain
    // number under "value" is still printed. The replace handler swaps invalid UTF-8 for a
    // substitute character, where the default dump would throw in the middle of a frame.
    for (const char* payload : {"params", "values", "value"})
        if (line.contains(payload) && !(line[payload].is_object() && line[payload].empty()))
            text += " " + line[payload].dump(-1, ' ', false, Json::error_handler_t::replace);
    // 110 bytes pass whole; 111 become the first 107 plus three dots, 110 again.
    return text.size() > 110 ? text.substr(0, 107) + "..." : text;
}

std::string AnalyticsStandIn::OverlayText() const {
    const std::size_t first = lines_.size() > kShownLines ? lines_.size() - kShownLines : 0;
    std::string text = "Analytics (F4 hides)";
    if (lines_.empty()) text += "\nno calls yet";
    for (std::size_t i = first; i < lines_.size(); ++i)
        text += "\n" + OverlayLine(lines_[i].first, lines_[i].second);
    return text;
}

// The key is read before the hidden case returns, so F4 can also bring the overlay back. Its
// objects are built the first time it is shown, and again whenever overlay_ yields no object;
// hiding only deactivates them.
void AnalyticsStandIn::UpdateOverlay() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F4)) overlayShown_ = !overlayShown_;
    engine::GameObject* root = overlay_.Get();
    if (!overlayShown_) {
        if (root) root->SetActive(false);
        return;
    }
    if (!root) {
        engine::GameObject& go = world_.CreateObject("AnalyticsOverlay");
        go.SetLayer(kUiLayer);
        world_.DontDestroyOnLoad(&go);
        go.AddComponent<engine::Canvas>().sortingOrder = 1001;  // over the native windows too
        go.AddComponent<engine::CanvasScaler>().referenceResolution = {1280, 720};
        go.AddComponent<engine::RectTransform>();
        engine::GameObject& panel = world_.CreateObject("Panel", &go.transform());
        panel.SetLayer(kUiLayer);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0, 1};
        rect.pivot = {0, 1};
        rect.anchoredPosition = {8, -8};
        rect.sizeDelta = {760, 40};
        auto& shade = panel.AddComponent<engine::Image>();
        shade.color = {0, 0, 0, 0.7f};
        shade.raycastTarget = false;
        engine::GameObject& label = world_.CreateObject("Text", &panel.transform());
        label.SetLayer(kUiLayer);
        auto& labelRect = label.AddComponent<engine::RectTransform>();
        // The label stretches with the panel, 16 units narrower and 12 shorter, so resizing the
        // panel below is enough to make room for more text.
        labelRect.anchorMin = {0, 0};
        labelRect.anchorMax = {1, 1};
        labelRect.sizeDelta = {-16, -12};
        auto& text = label.AddComponent<engine::Text>();
        text.fontSize = 18;
        text.alignment = engine::TextAnchor::UpperLeft;
        text.color = {0.85f, 1, 0.85f, 1};
        text.raycastTarget = false;
        overlay_ = &go;
        overlayText_ = &text;
        root = &go;
    }
    root->SetActive(true);
    const std::string text = OverlayText();
    if (engine::Text* label = overlayText_.Get()) label->SetText(text);
    // The shade is only as tall as its lines, so it covers no more of the game than it must.
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    // The panel is the root's first child, the only one created under it. "no calls yet" under the
    // heading gives two lines, so a height of 14 + 2 * 24.5 = 63.
    if (engine::Transform* panel =
            root->transform().childCount() > 0 ? root->transform().GetChild(0) : nullptr)
        if (auto* rect = panel->gameObject().GetComponent<engine::RectTransform>())
            rect->sizeDelta = {760, 14 + lines * 24.5f};
}

}  // namespace platform
