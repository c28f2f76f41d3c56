#pragma once
// A widget the pointer acts on: buttons, toggles, dropdowns, scrollbars, hold buttons, joysticks. The
// event system finds the topmost hit (a graphic with raycastTarget, or a selectable's own rectangle when
// its object has no graphic), then the nearest selectable on that object or above it. A selectable
// that is not interactable still catches the pointer, so nothing under it reacts.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

class Selectable : public Behaviour {
public:
    bool interactable = true;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    // Pointer positions are screen pixels, origin top-left, y down.
    virtual void OnPointerDown(Vector2) {}
    virtual void OnDrag(Vector2) {}
    virtual void OnPointerUp(Vector2) {}  // wherever the pointer is released
    virtual void OnPointerClick() {}      // released over the same selectable it was pressed on

    virtual const char* SelectableKind() const = 0;
    static void Register(Registry& r);
};

}  // namespace engine
