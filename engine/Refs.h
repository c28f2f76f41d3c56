#pragma once
// References held across frames: a handle that resolves to null once the target is gone. Scene
// documents and the driver write them as object paths ("/Canvas/Menu_UI/Btn_Play").
#include <string>

#include "engine/Ids.h"

namespace engine {

class GameObject;
class Component;

GameObject* ResolveObject(Handle h);
Component* ResolveComponent(Handle h);
Handle HandleOf(const GameObject* go);
Handle HandleOf(const Component* c);

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* go) : handle_(HandleOf(go)) {}
    GameObject* Get() const { return ResolveObject(handle_); }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* c) : handle_(HandleOf(static_cast<const Component*>(c))) {}
    T* Get() const { return static_cast<T*>(ResolveComponent(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

// An asset named by URI ("sprite:coin", "clip:click", "prefab:Bike_h1_b1", "material:SkyDay").
struct AssetRef {
    std::string uri;
    bool empty() const { return uri.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace engine
