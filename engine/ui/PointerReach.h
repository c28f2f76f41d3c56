#pragma once
// Whether a person could see and press a UI element: its rectangle on screen, something drawn in it,
// and the pointer at its centre landing on it rather than on whatever lies above. The driver's
// "click" refuses a press that fails any of these, and "where" reports them, so a check that passes
// here is one a player could repeat with a finger.
#include <string>

#include "engine/ui/Rect.h"

namespace engine {

class GameObject;
class Selectable;
class World;

struct PointerReach {
    bool isUi = false;           // the object has a rectangle under a canvas
    Rect rect;                   // screen pixels, origin top-left, y down
    bool onScreen = false;       // its centre lies inside the window
    bool visible = false;        // shown, drawn with some opacity, not zero-sized
    bool pressable = false;      // visible, interactable, and the pointer at its centre reaches it
    std::string reason;          // why not, when it is not pressable (empty otherwise)
    GameObject* over = nullptr;  // what the pointer at the centre lands on
};

// The element's reach; a press goes to the selectable on the object itself.
PointerReach ReachOf(const World& world, GameObject& go);

}  // namespace engine
