#pragma once
// The dropdown language picker. Its options are the table's language names in column order (filled
// from the table when the scene leaves them empty), so that the chosen caption names a column.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Dropdown;
class Registry;
}  // namespace engine

class SelectLanguageHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> dropDownListMultiLanguage;

    // Shows the current language without choosing it: nothing is stored, so a fresh start with an
    // unmatched device language still asks the device next time.
    void Awake() override;
    // Keeps showing the current language when another picker changes it (the list closed only).
    void Update() override;
    // Bound to the dropdown's value-changed event: chooses the caption's language.
    void SelectLanguage();
    static void Register(engine::Registry& r);
};
