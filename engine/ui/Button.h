#pragma once
// A pressable widget. A click (pointer released over the button it was pressed on, or the driver's
// click) runs the onClick bindings, then the listeners code added.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Registry;

class Button : public Selectable {
public:
    std::vector<UiBinding> onClick;
    std::vector<std::function<void()>> listeners;  // code-side subscribers; not in documents

    // A user's click: nothing (false) unless the button is active, enabled and interactable.
    bool Click();
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }

    void OnPointerClick() override { Click(); }
    const char* SelectableKind() const override { return "Button"; }
    static void Register(Registry& r);
};

}  // namespace engine
