#pragma once
// Where a UI element sits inside its parent's rectangle, with the usual anchor model.
//
// Canvas space: units of the canvas (the reference resolution when a CanvasScaler scales it), origin
// at the canvas's bottom-left, y up, as designers write anchored positions ("Up" is +y). The screen is
// pixels, origin top-left, y down; screenPixel = (canvas.x * s, Screen::height - canvas.y * s), where s
// is the canvas's scale factor.
//
// The anchor math, for an element inside its parent's rectangle P (in the parent's own space):
//   anchor box   A = [P.min + P.size * anchorMin, P.min + P.size * anchorMax]
//   size         = A.size + sizeDelta          (equal anchors: size is sizeDelta)
//   pivot point  = A.min + A.size * pivot + anchoredPosition + the Transform's local x, y
//   own rect     = [-size * pivot, size * (1 - pivot)] around the pivot point
// and the Transform's local scale (x, y) scales the element and everything under it around its pivot,
// so a page scaled to zero has no area and catches no pointer. The Transform's local position is an
// extra offset on top of anchoredPosition (normally zero for UI objects); rotation is not applied.
// An object in the tree without a RectTransform fills its parent (anchors 0..1, sizeDelta 0).
// The root canvas's rectangle is the whole screen; its own RectTransform and Transform are ignored.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class Registry;

class RectTransform : public Component {
public:
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    // The element's rectangle in screen pixels (origin top-left, y down).
    Rect ScreenRect() const;
    // The same for any object: one without a RectTransform fills its parent.
    static Rect ScreenRectOf(const GameObject& go);
    // The root canvas above (or on) the object; null when it is not under a canvas.
    static Canvas* RootCanvasOf(const GameObject& go);
    // Canvas units per screen pixel inverse: pixels = canvas units * ScaleFactor.
    static float ScaleFactor(const Canvas& canvas);

    static void Register(Registry& r);
};

}  // namespace engine
