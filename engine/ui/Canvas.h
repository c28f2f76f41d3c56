#pragma once
// The root of a screen overlay of widgets. Canvases draw in sortingOrder (lower first), ties in
// hierarchy order; inside a canvas, objects draw in hierarchy order, so the last drawn is on top.
// A canvas under another canvas is part of its parent's drawing; disabling it hides its subtree.
#include "engine/Component.h"

namespace engine {

class Registry;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    static void Register(Registry& r);
};

}  // namespace engine
