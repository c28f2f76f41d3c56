#pragma once
// The button-board language picker: child i of Board chooses language i and shows hilighttx while it
// is the current language, normaltx otherwise. While open it is an entry of the back-button page
// stack; closing it (its close button or the back key) takes that entry off again.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "sdk/CallMethod.h"

namespace engine {
class Registry;
}

class LanguageSelection : public engine::Behaviour {
public:
    engine::ObjectRef Board;
    engine::AssetRef normaltx, hilighttx;
    // Tints for the same, so that the highlight shows while the skin has no pictures for it; a tint
    // with alpha 0 leaves the button's colour alone.
    engine::Color normalColor{0, 0, 0, 0}, hilightColor{0, 0, 0, 0};
    sdk::CallMethod callMethod;  // our entry of the page stack

    void OnEnable() override;
    // Opens the board (the settings page's language button, the login scene's language button).
    void Show();
    void OnLanguageSelect(int indx);
    void OnCloseClick();
    void HighLightButton();
    static void Register(engine::Registry& r);

    // What the page stack holds for an open board: calls OnCloseClick on the board that pushed it.
    struct CloseBoard {
        engine::Handle board;
        std::uint64_t token;
        void operator()() const;
    };

private:
    std::uint64_t token_ = 0;  // identifies our entry on the stack; 0 before the first push
};
