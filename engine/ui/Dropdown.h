#pragma once
// A choice among text options. A click opens the option list (drawn below the dropdown, one row of the
// dropdown's height per option, above everything else); a click on a row chooses it, a click anywhere
// else closes the list. Every change of value updates the caption first, then runs onValueChanged with
// the new index, so a handler reading the caption sees the chosen option.
// Writing the value field (a document, the driver's set) changes it without notifying; Awake brings an
// out-of-range value into range, once the options are there.
#include <functional>
#include <string>
#include <vector>

#include "engine/Refs.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Registry;
class Text;

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    std::vector<UiBinding> onValueChanged;
    std::vector<std::function<void(int)>> listeners;
    bool expanded = false;  // the option list is open

    void SetValue(int v);  // clamped to the options; notifies when it changes
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void Show() { expanded = IsInteractable() && !options.empty(); }
    void Hide() { expanded = false; }
    void Choose(int index) {  // a row of the open list
        Hide();
        SetValue(index);
    }
    // Row i of the open list, in screen pixels.
    Rect OptionRect(int index) const;

    void Awake() override;
    void OnDisable() override { Hide(); }
    void OnPointerClick() override {
        if (expanded)
            Hide();
        else
            Show();
    }
    const char* SelectableKind() const override { return "Dropdown"; }
    static void Register(Registry& r);

private:
    int Clamped(int v) const;
};

}  // namespace engine
