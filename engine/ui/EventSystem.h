#pragma once
// The pointer model over the canvases. A press hit-tests the draw list from the top (last drawn
// first): the first graphic with raycastTarget (or graphic-less selectable) whose rectangle holds the
// point is hit, and the nearest selectable on its object or above it handles the press, when it is
// interactable. Drags go to the pressed selectable; a release goes to it too, and clicks it when the
// release is over that same selectable. An open dropdown's list lies above everything: a press on a row
// chooses it, a press anywhere else only closes the list.
#include <vector>

#include "engine/Ids.h"
#include "engine/Math.h"
#include "engine/ui/Input.h"

namespace engine {

class Component;
class GameObject;
class Graphic;
class Selectable;
class World;

struct UiHit {
    GameObject* object = nullptr;      // what the pointer is over; null: nothing
    Selectable* selectable = nullptr;  // who would handle it; null when nothing does
};

class EventSystem {
public:
    static UiHit HitTest(const World& world, Vector2 screenPoint);
    static void Process(World& world, const std::vector<PointerEvent>& events);
    // Convenience for the driver and tests: a press and release at one point, processed now.
    static void Tap(World& world, Vector2 screenPoint, int pointer = 0);
    // The selectable pointer `pointer` is holding; null when none.
    static Selectable* Pressed(int pointer = 0);
    static void Reset();
};

}  // namespace engine
