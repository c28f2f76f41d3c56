/*
 * Looks up statics, components and list entries through the registry and the world, checking each
 * step and returning nothing on a miss.
 */
#include "gameplay/SharedState.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

std::optional<int> ReadStaticInt(const World& world, std::string_view name) {
    const StaticFieldInfo* f = world.registry().FindStatic(name);
    if (!f) return std::nullopt;
    Json v = f->get();
    // Only whole numbers pass; a flag, a string or a fraction is treated as missing.
    if (!v.is_number_integer()) return std::nullopt;
    return v.get<int>();
}

Component* FindComponentNamed(const World& world, std::string_view className) {
    Component* found = nullptr;
    world.ForEachObject([&](GameObject& go) {
        // The walk has no early exit, so the test on found keeps the first match.
        if (!found && !go.IsBeingDestroyed()) found = go.GetComponent(className);
    });
    return found;
}

GameObject* ObjectInListField(const Component& c, std::string_view field, int index) {
    const FieldInfo* f = c.classInfo() ? c.classInfo()->FindField(field) : nullptr;
    if (!f || index < 0) return nullptr;
    Json list = f->get(c);
    if (!list.is_array() || static_cast<std::size_t>(index) >= list.size() || !list[index].is_string())
        return nullptr;
    // The list holds scene paths, not pointers, so the object is looked up afresh on each call.
    return c.gameObject().world().FindByPath(list[index].get<std::string>());
}
