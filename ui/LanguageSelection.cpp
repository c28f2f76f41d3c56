#include "ui/LanguageSelection.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "sdk/StackManager.h"
#include "ui/LanguageHandler.h"

namespace {

sdk::StackManager* PageStack() {
    engine::World* w = engine::World::Current();
    return w ? w->FindFirst<sdk::StackManager>() : nullptr;
}

bool IsEntry(const sdk::CallMethod& m, std::uint64_t token) {
    const auto* close = m.fun.target<LanguageSelection::CloseBoard>();
    return close && token != 0 && close->token == token;
}

std::uint64_t NextToken() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

void LanguageSelection::CloseBoard::operator()() const {
    engine::World* w = engine::World::Current();
    if (auto* self = w ? dynamic_cast<LanguageSelection*>(w->ComponentAt(board)) : nullptr)
        self->OnCloseClick();
}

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
    sdk::StackManager* stack = PageStack();
    if (!stack) return;
    if (!stack->pages.empty() && IsEntry(stack->pages.back(), token_)) return;
    token_ = NextToken();
    callMethod = {};
    callMethod.MethodType = sdk::MethodType::NONPARAMETERIZED;
    callMethod.fun = CloseBoard{handle(), token_};
    stack->pages.push_back(callMethod);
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
        ++i;
    }
}

void LanguageSelection::OnLanguageSelect(int indx) {
    if (LanguageHandler* handler = LanguageHandler::Instance()) handler->SetLanguageIndex(indx);
    HighLightButton();
}

void LanguageSelection::OnCloseClick() {
    // Only our own entry comes off the stack: a page opened above the board keeps its entry.
    if (sdk::StackManager* stack = PageStack()) {
        auto it = std::find_if(stack->pages.rbegin(), stack->pages.rend(),
                               [this](const sdk::CallMethod& m) { return IsEntry(m, token_); });
        if (it != stack->pages.rend()) stack->pages.erase(std::next(it).base());
    }
    token_ = 0;
    gameObject().SetActive(false);
}
