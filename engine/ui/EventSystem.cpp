/*
 * Turns raw pointer events into calls on selectables. Process hands the events in order to Down,
 * Move or Up, which are linked by one shared map from pointer id to the handle of the selectable
 * that pointer pressed. Because Move and Up look in that map first, they reach the pressed
 * selectable wherever the pointer has gone, and several pointers can hold different controls at
 * once.
 */
#include "engine/ui/EventSystem.h"

#include <map>

#include "engine/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Handles are stored rather than pointers, because a held selectable may be destroyed before its
// release. The map is shared by every world, so it has to be emptied through Reset when a new one
// starts.
std::map<int, Handle>& PressedByPointer() {
    static std::map<int, Handle> m;
    return m;
}

// The nearest selectable wins even when it is not interactable, so a disabled button does not pass
// its press on to an ancestor.
Selectable* HandlerFor(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (Selectable* s = t->gameObject().GetComponent<Selectable>()) return s;
    return nullptr;
}

Dropdown* OpenDropdown(const World& world) {
    Dropdown* open = nullptr;
    world.ForEachActiveObject([&](GameObject& go) {
        if (Dropdown* d = go.GetComponent<Dropdown>(); d && d->expanded && d->IsInteractable()) open = d;
        return open != nullptr;
    });
    return open;
}

Selectable* Resolve(Handle h) {
    return static_cast<Selectable*>(ResolveComponent(h));
}

void Down(World& world, const PointerEvent& e) {
    // This comes before the hit test because the open list takes presses ahead of whatever is
    // drawn there. Both outcomes return without recording the pointer, so the press itself starts
    // no hold.
    if (Dropdown* d = OpenDropdown(world)) {
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i)
            if (d->OptionRect(i).Contains(e.position)) return d->Choose(i);
        // A press outside the list closes it; a press on the dropdown itself would reopen it at once.
        return d->Hide();
    }
    UiHit hit = EventSystem::HitTest(world, e.position);
    if (!hit.selectable || !hit.selectable->IsInteractable()) return;
    // The handle is recorded before the handler runs, since the handler may destroy the
    // selectable.
    PressedByPointer()[e.pointer] = hit.selectable->handle();
    hit.selectable->OnPointerDown(e.position);
}

void Move(const PointerEvent& e) {
    auto it = PressedByPointer().find(e.pointer);
    if (it == PressedByPointer().end()) return;
    if (Selectable* s = Resolve(it->second)) s->OnDrag(e.position);
}

void Up(World& world, const PointerEvent& e) {
    auto it = PressedByPointer().find(e.pointer);
    if (it == PressedByPointer().end()) return;
    Handle h = it->second;
    // The entry is erased before any handler runs, so Pressed already answers null inside
    // OnPointerUp and no iterator is kept across code that could change the map.
    PressedByPointer().erase(it);
    Selectable* s = Resolve(h);
    if (!s) return;  // destroyed while held
    s->OnPointerUp(e.position);
    // OnPointerUp may have destroyed the selectable, so the handle is resolved again before the
    // pointer is used.
    if (Resolve(h) != s) return;
    UiHit hit = EventSystem::HitTest(world, e.position);
    // Interactability is checked again here: a control disabled while held still gets its release
    // but no click.
    if (hit.selectable == s && s->IsInteractable()) s->OnPointerClick();
}

}  // namespace

UiHit EventSystem::HitTest(const World& world, Vector2 p) {
    std::vector<UiDrawItem> items = UiDrawList::Collect(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic && !it->graphic->raycastTarget) continue;
        if (!it->screenRect.Contains(p)) continue;
        GameObject* go = it->graphic ? &it->graphic->gameObject() : &it->selectable->gameObject();
        // The selectable may be null here: a plain panel still ends the search and blocks what
        // lies beneath it.
        return {go, HandlerFor(go)};
    }
    return {};
}

void EventSystem::Process(World& world, const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                Down(world, e);
                break;
            case PointerEvent::Kind::Move:
                Move(e);
                break;
            case PointerEvent::Kind::Up:
                Up(world, e);
                break;
        }
    }
}

void EventSystem::Tap(World& world, Vector2 p, int pointer) {
    // Both events bypass Input's queue, so Input's mouse state does not change.
    Process(world, {{PointerEvent::Kind::Down, pointer, p}, {PointerEvent::Kind::Up, pointer, p}});
}

Selectable* EventSystem::Pressed(int pointer) {
    auto it = PressedByPointer().find(pointer);
    return it == PressedByPointer().end() ? nullptr : Resolve(it->second);
}

void EventSystem::Reset() {
    PressedByPointer().clear();
}

}  // namespace engine
