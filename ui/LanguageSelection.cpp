/*
 * Keeps a board of language buttons and the page stack in step through backEntry_, the id of the
 * board's own stack entry. Enabling repaints the buttons and pushes an entry whose callback runs
 * OnCloseClick; closing or disabling removes the entry and sets the id back to 0. A choice goes to
 * LanguageHandler first, and the highlight is then painted from the index in effect there.
 */
#include "ui/LanguageSelection.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "services/StackManager.h"
#include "ui/LanguageHandler.h"

namespace {

// The native bridge's page stack; without a bridge (a test's world) the scene's own.
services::StackManager* PageStack() {
    if (services::StackManager* stack = services::StackManager::OfBridge()) return stack;
    engine::World* w = engine::World::Current();
    return w ? w->FindFirst<services::StackManager>() : nullptr;
}

}  // namespace

void LanguageSelection::Register(engine::Registry& r) {
    r.Class<LanguageSelection>("LanguageSelection")
        .Field("Board", &LanguageSelection::Board)
        .Field("normaltx", &LanguageSelection::normaltx)
        .Field("hilighttx", &LanguageSelection::hilighttx)
        .Field("normalColor", &LanguageSelection::normalColor)
        .Field("hilightColor", &LanguageSelection::hilightColor)
        .Operation("Show", &LanguageSelection::Show)
        .Operation("OnLanguageSelect", &LanguageSelection::OnLanguageSelect)
        .Operation("OnCloseClick", &LanguageSelection::OnCloseClick)
        .Operation("HighLightButton", &LanguageSelection::HighLightButton);
}

void LanguageSelection::OnEnable() {
    HighLightButton();
    services::StackManager* stack = PageStack();
    // While our entry is on top no second one is pushed, since backEntry_ can hold just one id for
    // removal.
    if (!stack || stack->IsTop(backEntry_)) return;
    // The callback holds a Ref instead of this, so a back key pressed after the board is gone
    // finds null and does nothing.
    engine::Ref<LanguageSelection> self = this;
    backEntry_ = stack->Push([self] {
        if (LanguageSelection* board = self.Get()) board->OnCloseClick();
    });
}

void LanguageSelection::OnDisable() {
    if (services::StackManager* stack = PageStack()) stack->Remove(backEntry_);
    backEntry_ = 0;
}

void LanguageSelection::Show() {
    gameObject().SetActive(true);
}

void LanguageSelection::HighLightButton() {
    engine::GameObject* board = Board.Get();
    if (!board) return;
    const int current = LanguageHandler::EffectiveLanguageIndex();
    int i = 0;
    for (engine::Transform* child : board->transform().children()) {
        if (auto* img = child->gameObject().GetComponent<engine::Image>()) {
            img->sprite = i == current ? hilighttx : normaltx;
            const engine::Color& tint = i == current ? hilightColor : normalColor;
            if (tint.a > 0) img->color = tint;
        }
        // Counts children without an Image too, since the position under Board is the language
        // index: with language 1 current, child 1 is highlighted even if child 0 has no picture.
        ++i;
    }
}

void LanguageSelection::OnLanguageSelect(int indx) {
    if (LanguageHandler* handler = LanguageHandler::Instance()) handler->SetLanguageIndex(indx);
    HighLightButton();
}

void LanguageSelection::OnCloseClick() {
    // Only our own entry comes off the stack: a page opened above the board keeps its entry.
    if (services::StackManager* stack = PageStack()) stack->Remove(backEntry_);
    backEntry_ = 0;
    gameObject().SetActive(false);
}
