#pragma once
// The widgets of every visible canvas in drawing order, first drawn first: root canvases by
// sortingOrder (ties in hierarchy order), then each canvas's objects in hierarchy order. The renderer
// draws this list; the event system hit-tests it from the end, so the last drawn is on top.
//
// Visible means: the object is active in the hierarchy, its root canvas and every canvas between are
// enabled, the graphic is enabled, and neither the object nor anything above it up to the canvas is
// scaled to zero on an axis. A selectable on an object without any graphic is listed with
// graphic null (not drawn, but its rectangle catches the pointer).
#include <vector>

#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;
class World;

struct UiDrawItem {
    Graphic* graphic = nullptr;        // null: a selectable's own rectangle
    Selectable* selectable = nullptr;  // set only for the graphic-less entries
    Canvas* canvas = nullptr;          // the root canvas
    Rect screenRect;                   // pixels, origin top-left, y down
};

class UiDrawList {
public:
    static std::vector<UiDrawItem> Collect(const World& world);
};

}  // namespace engine
