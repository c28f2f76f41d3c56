/*
 * Draws the test ad over the game from plain UI objects. The first Open builds the tree; later
 * ones reuse it, resetting the texts and switching it on. Update rewrites a rewarded video's
 * countdown, and Close just switches the tree off. The close button does not hide anything itself:
 * it calls onClose_, and the owner decides what the press means.
 */
#include "platform/AdOverlay.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

constexpr int kAboveEverything = 32000;

// Creates a child of parent with its rectangle set. Equal anchors pin it to one point of the
// parent with a fixed size, while anchors 0 and 1 with size 0 make it fill the parent.
engine::GameObject& Element(engine::World& world, const char* name, engine::GameObject& parent,
                            engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pos,
                            engine::Vector2 size) {
    engine::GameObject& go = world.CreateObject(name, &parent.transform());
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return go;
}

engine::Text& Label(engine::World& world, const char* name, engine::GameObject& parent,
                    engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size, int fontSize) {
    auto& text = Element(world, name, parent, anchor, anchor, pos, size).AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    // Text takes no presses, so a press on the close button's label reaches the button beneath.
    text.raycastTarget = false;
    return text;
}

const char* Title(ports::AdKind kind) {
    switch (kind) {
        case ports::AdKind::Interstitial:
            return "TEST AD - INTERSTITIAL";
        case ports::AdKind::Rewarded:
            return "TEST AD - REWARDED VIDEO";
        case ports::AdKind::AppOpen:
            return "TEST AD - APP OPEN";
        case ports::AdKind::Banner:
            break;
    }
    return "TEST AD";
}

}  // namespace

AdOverlay::AdOverlay(engine::World& world, std::function<void()> onClose)
    : world_(world), onClose_(std::move(onClose)) {}

// The object names form kPath and kClosePath, so a rename here must be made there as well. root_
// and the four labels are set together, which is why testing root_ alone is enough elsewhere.
void AdOverlay::Build() {
    engine::World& world = world_;
    root_ = &world.CreateObject("AdTestOverlay");
    root_->AddComponent<engine::Canvas>().sortingOrder = kAboveEverything;
    // Survives scene loads, so the label pointers stay usable for later shows.
    world.DontDestroyOnLoad(root_);
    // Full screen and a raycast target: presses meant for the game below land on the ad.
    engine::GameObject& panel = Element(world, "Panel", *root_, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.AddComponent<engine::Image>().color = engine::Color(0.08f, 0.1f, 0.16f, 1);
    engine::GameObject& card = Element(world, "Card", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {760, 380});
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.color = engine::Color(0.95f, 0.75f, 0.15f, 1);
    cardImage.raycastTarget = false;
    title_ = &Label(world, "Title", card, {0.5f, 0.5f}, {0, 110}, {720, 70}, 44);
    title_->color = engine::Color(0.1f, 0.1f, 0.12f, 1);
    detail_ = &Label(world, "Detail", card, {0.5f, 0.5f}, {0, 20}, {720, 50}, 26);
    detail_->color = engine::Color(0.15f, 0.15f, 0.2f, 1);
    countdown_ = &Label(world, "Countdown", card, {0.5f, 0.5f}, {0, -90}, {720, 60}, 34);
    countdown_->color = engine::Color(0.1f, 0.1f, 0.12f, 1);

    engine::GameObject& close = Element(world, "Btn_CloseAd", panel, {1, 1}, {1, 1}, {-110, -60}, {180, 80});
    close.AddComponent<engine::Image>().color = engine::Color(0.85f, 0.2f, 0.2f, 1);
    // The listener keeps this, so the overlay has to outlive its button's last press.
    close.AddComponent<engine::Button>().AddListener([this] {
        engine::AudioSource::PlayClipAtPoint(engine::AssetRef{"clip:BUTTON"}, {0, 0, 0});
        if (onClose_) onClose_();
    });
    closeLabel_ = &Label(world, "Text", close, {0.5f, 0.5f}, {0, 0}, {180, 80}, 30);
    closeLabel_->text = "CLOSE";
    root_->SetActive(false);
}

void AdOverlay::Open(const AdShowing& showing) {
    if (!root_) Build();
    title_->text = Title(showing.kind);
    detail_->text = "ad unit " + showing.unit;
    // Clears what an earlier rewarded video left, as Update writes nothing for other kinds.
    countdown_->text.clear();
    closeLabel_->text = "CLOSE";
    root_->SetActive(true);
}

void AdOverlay::Update(const AdShowing& showing, double secondsLeft) {
    if (!root_ || showing.kind != ports::AdKind::Rewarded) return;
    if (showing.rewardSent) {
        countdown_->text = "Reward earned - close the ad";
        closeLabel_->text = "CLOSE";
        return;
    }
    // Rounds up, so 4.2 seconds read as 5 and 0 comes only when the time is over; a negative
    // remainder is held at 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
    countdown_->text = "Reward in " + std::to_string(left) + " s";
    closeLabel_->text = "SKIP";
}

void AdOverlay::Close() {
    if (root_) root_->SetActive(false);
}

}  // namespace platform
