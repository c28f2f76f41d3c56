#pragma once
// A named thing in the scene: tag, layer, active flag, a Transform and components it owns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Ids.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace engine {

class World;

// dynamic_cast<T*> on a component, answered from a table of the dynamic types already seen: the
// searches of every frame (UI hit tests, tag and component look-ups) ask the same few questions
// thousands of times, and each failed dynamic_cast compares type names character by character. One
// program holds one type_info per class, so its address names the type. The table is a small cache
// per T of two-entry sets; a type missing from its set is asked of dynamic_cast again, so the answer
// is always the cast's own. Sets are chosen by the type's distance from Component's type_info, which
// is the same on every run: by the address itself, where the program was loaded (which changes from
// run to run) decided which hot types shared a set, and a run could take half as long again.
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        if (!c) return nullptr;
        struct Seen {
            const std::type_info* type;
            bool derives;
        };
        constexpr int kSetBits = 6;
        thread_local Seen seen[2 << kSetBits];  // plain data: no first-use guard on every call
        const std::type_info* type = &typeid(*c);
        const std::uintptr_t distance =
            reinterpret_cast<std::uintptr_t>(type) - reinterpret_cast<std::uintptr_t>(&typeid(Component));
        Seen* set = &seen[2 * ((distance * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits))];
        if (set[0].type == type) return set[0].derives ? static_cast<T*>(c) : nullptr;
        if (set[1].type == type) return set[1].derives ? static_cast<T*>(c) : nullptr;
        T* cast = dynamic_cast<T*>(c);
        set[1] = set[0];  // the newest first, the one before it kept
        set[0] = {type, cast != nullptr};
        return cast;
    }
}

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Handle handle() const { return handle_; }
    World& world() const { return world_; }
    bool IsBeingDestroyed() const { return destroying_; }
    bool persistent() const { return persistent_; }  // survives scene loads (its root's flag)
    // "/Root/Child/Leaf"
    std::string Path() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    Component* AddComponent(const ClassInfo& info);  // by registered class

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    Component* GetComponent(std::string_view className) const;  // registered name, base classes included
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Tree look-ups over the World's current objects.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    void OnParentChanged();

private:
    friend class World;
    Component& Attach(std::unique_ptr<Component> c, const ClassInfo* info, unsigned hooks);
    const ClassInfo* InfoFor(const std::type_info& type) const;

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool persistent_ = false;
    Handle handle_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Which per-frame hooks T overrides, found from the declared type of its member pointers.
template <typename T>
constexpr unsigned HooksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        unsigned h = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) h |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) h |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) h |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) h |= kHookOnGUI;
        return h;
    }
}

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(c), InfoFor(typeid(T)), HooksOf<T>()));
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy_)
        for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
