/*
 * Keeps the chosen index, its caption and the subscribers in step. SetValue goes through
 * SetValueWithoutNotify, which clamps and refreshes the caption, then notifies; Awake takes only
 * the silent path.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

int Dropdown::Clamped(int v) const {
    // An empty list would give std::clamp an upper bound of -1, below its lower one.
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (!caption) return;
    // A directly written value is not clamped, so an index outside the options shows an empty
    // caption.
    caption->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

void Dropdown::SetValueWithoutNotify(int v) {
    value = Clamped(v);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping: with three options and value 2, SetValue(9) notifies nobody.
    if (value == before) return;
    RunBindings(onValueChanged, *this, "onValueChanged", value);
    // Iterating over a copy lets a listener add another.
    const auto copy = listeners;
    for (const auto& fn : copy)
        if (fn) fn(value);
}

void Dropdown::Awake() {
    SetValueWithoutNotify(value);
}

Rect Dropdown::OptionRect(int index) const {
    Rect r = RectTransform::ScreenRectOf(gameObject());
    return Rect{r.x, r.yMax() + static_cast<float>(index) * r.height, r.width, r.height};
}

void Dropdown::Register(Registry& r) {
    r.Class<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value, &Dropdown::RefreshShownValue)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Field("expanded", &Dropdown::expanded)
        .Operation("SetValue", &Dropdown::SetValue)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide)
        .Operation("Choose", &Dropdown::Choose)
        .Operation("RefreshShownValue", &Dropdown::RefreshShownValue);
}

}  // namespace engine
