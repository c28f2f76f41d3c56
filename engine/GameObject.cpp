/*
 * Carries out the changes to an object that its World must hear about: layer, active flag, parent
 * and new components. Setting a layer or flag to its present value returns early, without
 * notifying the World. The static look-ups ask the current World and find nothing when there is
 * none.
 */
#include "engine/GameObject.h"

#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    world_.OnLayerChanged(*this);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    world_.OnActiveChanged(*this);
}

std::string GameObject::Path() const {
    std::string path;
    // Walks from this object up to the root, prepending each name: "/Leaf", then "/Root/Leaf".
    for (const Transform* t = &transform_; t; t = t->parent()) path = "/" + t->gameObject().name() + path;
    return path;
}

const ClassInfo* GameObject::InfoFor(const std::type_info& type) const { return world_.registry().Find(type); }

Component& GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info, unsigned hooks) {
    // Taken before the move below empties c; the component stays at its heap address when
    // components_ grows.
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.classInfo_ = info;
    // A registered class's own hooks win over the caller's.
    ref.hooks_ = info ? info->hooks : hooks;
    ref.handle_ = world_.Register(ref);
    components_.push_back(std::move(c));
    // Comes last, so the World sees a component that already has its owner, handle and place in
    // the list.
    world_.OnComponentAdded(ref);
    return ref;
}

Component* GameObject::AddComponent(const ClassInfo& info) {
    if (!info.factory) return nullptr;
    return &Attach(info.factory(), &info, info.hooks);
}

Component* GameObject::GetComponent(std::string_view className) const {
    for (const auto& c : components_)
        if (!c->IsBeingDestroyed() && c->classInfo() && c->classInfo()->IsA(className)) return c.get();
    return nullptr;
}

void GameObject::OnParentChanged() { world_.OnParentChanged(*this); }

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* w = World::Current();
    return w ? w->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindAllWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace engine
