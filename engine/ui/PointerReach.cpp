/*
 * Decides whether an element can be seen and pressed by running checks from the most basic to the
 * most specific and stopping at the first that fails. The result is filled in along the way, so a
 * failed answer still carries the rectangle and flags settled before that point. The last check
 * uses the same EventSystem::HitTest as real presses.
 */
#include "engine/ui/PointerReach.h"

#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

constexpr float kSeenAlpha = 0.02f;  // fainter than this reads as nothing on a phone screen

// Something in the element (itself or a child) is drawn with some opacity and some size. The canvas
// draws each graphic with its own alpha, so only the element's own subtree decides what is seen.
bool DrawsSomething(GameObject& go) {
    // An inactive object ends the search for its whole subtree.
    if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return false;
    for (const auto& comp : go.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        // A disabled or nearly clear graphic does not rule the object out; another component or a
        // child may still draw.
        if (!g || !g->enabled() || g->color.a < kSeenAlpha) continue;
        Rect r = RectTransform::ScreenRectOf(go);
        // The size test is per graphic, so a large child can make an element with a tiny graphic
        // of its own count as drawn.
        if (r.width >= 1 && r.height >= 1) return true;
    }
    for (Transform* child : go.transform().children())
        if (DrawsSomething(child->gameObject())) return true;
    return false;
}

}  // namespace

PointerReach ReachOf(const World& world, GameObject& go) {
    PointerReach reach;
    // Both parts are needed: a RectTransform with no canvas above it is not treated as UI.
    if (!go.GetComponent<RectTransform>() || !RectTransform::RootCanvasOf(go)) {
        reach.reason = go.Path() + " is not a UI element";
        return reach;
    }
    reach.isUi = true;
    reach.rect = RectTransform::ScreenRectOf(go);
    const Vector2 c = reach.rect.center();
    // Only the centre is tested, half-open like Rect::Contains: in a window 800 wide, x 799 is
    // inside and x 800 is not. An element partly in view can therefore fail.
    reach.onScreen = c.x >= 0 && c.y >= 0 && c.x < Screen::width && c.y < Screen::height;
    auto fail = [&](std::string why) {
        // The lambda changes reach by reference and returns a copy, so reason is added to whatever
        // was already set.
        reach.reason = go.Path() + " " + why;
        return reach;
    };
    if (!go.activeInHierarchy()) return fail("is not active in the hierarchy");
    // All canvases up the chain are checked, as a nested one may be enabled under a root that is
    // switched off.
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>(); canvas && !canvas->enabled())
            return fail("is on a canvas that is switched off");
    if (reach.rect.width < 1 || reach.rect.height < 1) return fail("is zero-sized");
    if (!DrawsSomething(go)) return fail("is fully transparent");
    // Set before the off-screen return, so an element that passed the drawing checks but lies off
    // screen still reports visible as false.
    reach.visible = reach.onScreen;
    if (!reach.onScreen)
        return fail("has its centre off screen at (" + std::to_string(static_cast<int>(c.x)) + ", " +
                    std::to_string(static_cast<int>(c.y)) + ") in a " + std::to_string(Screen::width) + "x" +
                    std::to_string(Screen::height) + " window");
    Selectable* self = go.GetComponent<Selectable>();
    if (!self) return fail("has nothing to press");
    if (!self->enabled()) return fail("has its " + std::string(self->SelectableKind()) + " disabled");
    if (!self->interactable) return fail("is not interactable");
    UiHit hit = EventSystem::HitTest(world, c);
    // Stored before the last two checks so that the caller can see what was hit even when they
    // fail.
    reach.over = hit.object;
    if (!hit.object) return fail("does not catch the pointer at its centre");
    // The handler must be this very selectable: a child with a selectable of its own at the centre
    // counts as cover, while a plain child graphic leads back up to self.
    if (hit.selectable != self) return fail("is covered at its centre by " + hit.object->Path());
    reach.pressable = true;
    return reach;
}

}  // namespace engine
