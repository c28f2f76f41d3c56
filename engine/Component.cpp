/*
 * Forwards what a behaviour asks for to the world its object belongs to: enabling, coroutines and
 * delayed calls. Coroutines and pending calls are looked up by the behaviour's handle. The free
 * functions at the end turn pointers into handles and back, the way back going through the current
 * world.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::ClassName() const {
    // Static because the name is returned by reference and must outlive the call.
    static const std::string unnamed = "Component";
    return classInfo_ ? classInfo_->name : unnamed;
}

void Behaviour::SetEnabled(bool on) {
    // Setting the same state again stops here, so the world hears only of changes. The flag is
    // stored before the world is told, so code run from there sees the new state.
    if (on == enabled_) return;
    enabled_ = on;
    gameObject().world().OnEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

CoroutineId Behaviour::StartCoroutine(Coroutine c) {
    // On refusal the coroutine is destroyed without running a line, since it starts suspended. The
    // scheduler also returns 0 for one that finishes at once, so 0 alone does not mean refusal.
    if (!gameObject().activeInHierarchy() || IsBeingDestroyed()) {
        Log::Error() << "Coroutine couldn't be started because the game object '" << gameObject().name()
                     << "' is inactive!";
        return 0;
    }
    return gameObject().world().coroutines().Start(handle(), std::move(c));
}

void Behaviour::StopCoroutine(CoroutineId id) { gameObject().world().coroutines().Stop(id); }
void Behaviour::StopAllCoroutines() { gameObject().world().coroutines().StopAll(handle()); }

void Behaviour::Invoke(std::string_view operation, float delaySeconds) {
    gameObject().world().invoker().Invoke(*this, operation, delaySeconds);
}

void Behaviour::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    gameObject().world().invoker().Invoke(*this, operation, delaySeconds, repeatSeconds);
}

void Behaviour::CancelInvoke() { gameObject().world().invoker().Cancel(handle()); }
void Behaviour::CancelInvoke(std::string_view operation) { gameObject().world().invoker().Cancel(handle(), operation); }
bool Behaviour::IsInvoking(std::string_view operation) const {
    return gameObject().world().invoker().IsInvoking(handle(), operation);
}
bool Behaviour::IsInvoking() const { return gameObject().world().invoker().IsInvoking(handle()); }

GameObject* ResolveObject(Handle h) {
    World* w = World::Current();
    // Without a current world no handle resolves, so callers must be ready for null.
    return w ? w->ObjectAt(h) : nullptr;
}

Component* ResolveComponent(Handle h) {
    World* w = World::Current();
    return w ? w->ComponentAt(h) : nullptr;
}

Handle HandleOf(const GameObject* go) { return go ? go->handle() : Handle{}; }
Handle HandleOf(const Component* c) { return c ? c->handle() : Handle{}; }

}  // namespace engine
