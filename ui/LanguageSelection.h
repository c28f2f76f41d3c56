#pragma once
// The button-board language picker: child i of Board chooses language i and shows hilighttx while it
// is the current language, normaltx otherwise. While open it is an entry of the back-button page
// stack; closing it (its close button or the back key) takes that entry off again.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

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

    void OnEnable() override;
    void OnDisable() override;  // closed some other way: its entry comes off too
    // Opens the board (the settings page's language button, the login scene's language button).
    void Show();
    void OnLanguageSelect(int indx);
    void OnCloseClick();
    void HighLightButton();
    static void Register(engine::Registry& r);

private:
    int backEntry_ = 0;  // our entry on the back-button page stack; 0 while none
};
