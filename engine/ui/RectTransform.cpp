/*
 * Computes where elements land on screen from their anchors, pivots and scales. FrameOf recurses
 * up to the root and builds each element's frame from its parent's on the way back; ScreenRectOf
 * then turns the result into pixels with y down. Nothing is cached, so each call reflects the
 * current hierarchy and window size. Layout runs in canvas units with y up, and the root's scale
 * factor is applied only at the end.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

namespace {

// An element's own space: a scale and offset into canvas space, and its rectangle around its pivot.
struct Frame {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vector2 min, size;
    // The pivot is the local origin, so tx and ty are where the pivot sits in canvas space.
    Vector2 ToCanvas(Vector2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
};

Canvas* CanvasOn(const GameObject& go) {
    return go.GetComponent<Canvas>();
}

// A canvas beneath another canvas is not a root and is laid out like any other element.
bool IsRootCanvas(const GameObject& go) {
    if (!CanvasOn(go)) return false;
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (CanvasOn(t->gameObject())) return false;
    return true;
}

// factor is an output: the call that reaches the root sets it, and the calls below pass it on
// unchanged.
Frame FrameOf(const GameObject& go, float& factor) {
    const Transform* parent = go.transform().parent();
    if (IsRootCanvas(go) || !parent) {
        // The root: the whole screen. Objects under no canvas are laid out against the screen at 1:1.
        const Canvas* canvas = CanvasOn(go);
        factor = canvas ? RectTransform::ScaleFactor(*canvas) : 1.0f;
        Frame f;
        // A 1920 by 1080 window with factor 2 gives 960 by 540 units. The minimum is (-480, -270)
        // and the offset (480, 270), so the lower left corner maps to (0, 0).
        f.size = {static_cast<float>(Screen::width) / factor, static_cast<float>(Screen::height) / factor};
        f.min = {-f.size.x * 0.5f, -f.size.y * 0.5f};
        f.tx = f.size.x * 0.5f;
        f.ty = f.size.y * 0.5f;
        return f;
    }
    Frame p = FrameOf(parent->gameObject(), factor);
    // Objects without a RectTransform fill their parent.
    Vector2 anchorMin{0, 0}, anchorMax{1, 1}, sizeDelta{0, 0}, pivot{0.5f, 0.5f}, anchoredPosition{0, 0};
    if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        sizeDelta = rt->sizeDelta;
        pivot = rt->pivot;
        anchoredPosition = rt->anchoredPosition;
    }
    // Anchors are fractions of the parent's rectangle. With a parent minimum of -480 and width
    // 960, anchors 0.25 and 0.75 give -240 and 240.
    Vector2 aMin{p.min.x + p.size.x * anchorMin.x, p.min.y + p.size.y * anchorMin.y};
    Vector2 aMax{p.min.x + p.size.x * anchorMax.x, p.min.y + p.size.y * anchorMax.y};
    Vector2 aSize = aMax - aMin;
    // sizeDelta is added to the anchored span: a span of 480 with -20 gives 460, and when both
    // anchors coincide it is the whole size.
    Vector2 size = aSize + sizeDelta;
    Vector3 lp = go.transform().localPosition();
    Vector3 ls = go.transform().localScale();
    Vector2 pivotPoint{aMin.x + aSize.x * pivot.x + anchoredPosition.x + lp.x,
                       aMin.y + aSize.y * pivot.y + anchoredPosition.y + lp.y};
    Frame f;
    // The pivot point is in the parent's space, so it goes through the parent's scale alone; this
    // element's own scale then works around the pivot without moving it.
    Vector2 origin = p.ToCanvas(pivotPoint);
    f.sx = p.sx * ls.x;
    f.sy = p.sy * ls.y;
    f.tx = origin.x;
    f.ty = origin.y;
    f.size = size;
    // Places the rectangle so that its pivot falls on local zero: width 460 with pivot 0.5 starts
    // at -230.
    f.min = {-size.x * pivot.x, -size.y * pivot.y};
    return f;
}

}  // namespace

Rect RectTransform::ScreenRectOf(const GameObject& go) {
    float factor = 1;
    Frame f = FrameOf(go, factor);
    Vector2 a = f.ToCanvas(f.min);
    Vector2 b = f.ToCanvas(f.min + f.size);
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative.
    float x0 = std::min(a.x, b.x) * factor, x1 = std::max(a.x, b.x) * factor;
    float y0 = std::min(a.y, b.y) * factor, y1 = std::max(a.y, b.y) * factor;
    const float h = static_cast<float>(Screen::height);
    // Flips y to screen space, where the upper edge becomes the origin: in a window 1080 high,
    // edges at 100 and 300 give y 780 and height 200.
    return Rect{x0, h - y1, x1 - x0, y1 - y0};
}

Rect RectTransform::ScreenRect() const {
    return ScreenRectOf(gameObject());
}

Canvas* RectTransform::RootCanvasOf(const GameObject& go) {
    Canvas* root = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (Canvas* c = CanvasOn(t->gameObject())) root = c;
    return root;
}

float RectTransform::ScaleFactor(const Canvas& canvas) {
    const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
    // Without an enabled scaler, one canvas unit is one pixel.
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->FactorFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
}

void RectTransform::Register(Registry& r) {
    r.Class<RectTransform>("RectTransform")
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax);
}

}  // namespace engine
