#pragma once
// Reaching the cross-scene state and the mission controller by their registered names, so these
// components need neither to be linked against them nor to exist before them. Every read checks that
// the name is there and has the expected shape; a miss is "nothing" for the caller to handle.
#include <optional>
#include <string_view>

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

// A static integer such as "StaticVariables.my_charactedSelected" or "GameManager.PresentLevel".
std::optional<int> ReadStaticInt(const engine::World& world, std::string_view name);
// The first live component of that registered class in the world.
engine::Component* FindComponentNamed(const engine::World& world, std::string_view className);
// Element `index` of an object-list field (a list of scene paths), when it is there and alive.
engine::GameObject* ObjectInListField(const engine::Component& c, std::string_view field, int index);
