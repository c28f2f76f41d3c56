#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cstdint>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

bool HasCanvasAbove(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

void Walk(GameObject& go, Canvas& root, std::vector<UiDrawItem>& out) {
    if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return;
    // Scaled to nothing (the menu's hidden pages): neither it nor anything in it covers a pixel or
    // catches the pointer, so the walk does not go in.
    if (const Vector3 scale = go.transform().localScale(); scale.x == 0 || scale.y == 0) return;
    if (Canvas* c = go.GetComponent<Canvas>(); c && !c->enabled()) return;
    bool anyGraphic = false;
    bool anyRect = false;
    Rect rect;
    for (const auto& comp : go.components()) {
        if (comp->IsBeingDestroyed()) continue;
        auto* g = ComponentCast<Graphic>(comp.get());
        if (!g) continue;
        anyGraphic = true;
        if (!g->enabled()) continue;
        if (!anyRect) rect = RectTransform::ScreenRectOf(go), anyRect = true;
        out.push_back({g, nullptr, &root, rect});
    }
    if (!anyGraphic)
        if (Selectable* s = go.GetComponent<Selectable>(); s && s->enabled())
            out.push_back({nullptr, s, &root, RectTransform::ScreenRectOf(go)});
    for (Transform* child : go.transform().children()) Walk(child->gameObject(), root, out);
}

// The active canvases with no canvas above them, in hierarchy order. Every pointer press and release
// hit-tests the UI, and finding them walks the whole scene, so the list is kept while the world's
// hierarchy is unchanged (a made, destroyed, switched or moved object or component changes its stamp,
// and no two worlds share one); whether each is switched on is asked afresh.
const std::vector<Canvas*>& TopCanvases(const World& world) {
    thread_local std::uint64_t keptStamp = 0;
    thread_local std::vector<Canvas*> kept;
    if (keptStamp != world.HierarchyStamp()) {
        kept.clear();
        world.ForEachActiveObject([&](GameObject& go) {
            if (Canvas* c = go.GetComponent<Canvas>(); c && !HasCanvasAbove(go)) kept.push_back(c);
            return false;
        });
        keptStamp = world.HierarchyStamp();
    }
    return kept;
}

}  // namespace

std::vector<UiDrawItem> UiDrawList::Collect(const World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : TopCanvases(world))
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    for (Canvas* c : canvases) Walk(c->gameObject(), *c, out);
    return out;
}

}  // namespace engine
