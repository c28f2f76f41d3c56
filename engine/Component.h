#pragma once
// Components and behaviours. The hooks are the ones a game engine calls: Awake once when the object is
// first active, OnEnable/OnDisable as the behaviour becomes live or stops being live, Start once before
// its first Update, the per-frame and per-step hooks only while live, OnDestroy when it goes away.
#include <string>
#include <string_view>

#include "engine/Coroutine.h"
#include "engine/Ids.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct ClassInfo;
class World;

// Which per-frame hooks a class overrides, so the frame calls only those.
enum HookBits : unsigned {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGUI = 8,
};

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Handle handle() const { return handle_; }
    const ClassInfo* classInfo() const { return classInfo_; }
    const std::string& ClassName() const;
    virtual bool IsBehaviour() const { return false; }
    bool IsBeingDestroyed() const { return destroying_; }

    template <typename T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    Handle handle_;
    const ClassInfo* classInfo_ = nullptr;
    unsigned hooks_ = 0;
    bool awoken_ = false;
    bool destroying_ = false;
};

class Behaviour : public Component {
public:
    bool IsBehaviour() const override { return true; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}

    // Timed steps owned by this behaviour; they end with its object's deactivation or destruction.
    CoroutineId StartCoroutine(Coroutine c);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Delayed calls of a registered operation by name, on scaled time.
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

private:
    friend class World;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    int slot_[4] = {-1, -1, -1, -1};  // positions in the World's hook lists
};

}  // namespace engine
