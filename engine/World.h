#pragma once
// The running game: every object, the frame, and the systems the frame drives. One World is current
// at a time (the program's, or a test's), and the engine's static look-ups go through it.
//
// One frame, always in this order:
//   1. input
//   2. fixed steps (timeScale-scaled accumulator of fixedDeltaTime): FixedUpdate, physics step,
//      trigger messages
//   3. Start of new behaviours, then Update
//   4. web requests polled, due delayed invocations, resumed coroutines, tween steps
//   5. LateUpdate
//   6. scene-load progress and activation, deferred destroys, preference store saved if changed
//   7. render (windowed only)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Invoker.h"
#include "engine/ListenerList.h"
#include "engine/SlotTable.h"
#include "engine/Tween.h"

namespace engine {

class Registry;

// Where systems hook into the frame (see the order above).
enum class FramePhase {
    Input,        // 1
    PhysicsStep,  // 2, after each fixed step's FixedUpdate
    Web,          // 4, before delayed invocations and coroutines, so a finished request resumes them
    Tweens,       // 4, after coroutines
    SceneLoad,    // 6, before deferred destroys
    EndOfFrame,   // 6, after deferred destroys
    Render,       // 7
    Count
};

class World {
public:
    explicit World(Registry& registry);
    ~World();
    World(const World&) = delete;

    static World* Current() { return current_; }
    void MakeCurrent() { current_ = this; }
    Registry& registry() const { return registry_; }

    // New objects are active; their components wake at once unless a batch is open.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // While a batch is open (a scene or prefab being built), Awake/OnEnable wait until it closes, so
    // that every object of the batch exists before any of them wakes.
    void BeginBatch();
    void EndBatch();
    // Told when the outermost batch opens (true) and after its components woke (false); physics enters
    // a whole scene's colliders at once.
    void AddBatchListener(std::function<void(bool opening)> listener);

    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    // Every object, each with its OnDisable and OnDestroy, as at the end of the world.
    void DestroyAllObjects();
    void DontDestroyOnLoad(GameObject* go);

    GameObject* ObjectAt(Handle h) const { return objectSlots_.Get(h); }
    Component* ComponentAt(Handle h) const { return componentSlots_.Get(h); }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Active objects only, as a game engine's Find does. A name, or a path "/A/B" from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    // Any object, active or not, by absolute path.
    GameObject* FindByPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;  // preorder, roots in order
    // The same over the objects active in the hierarchy and not being destroyed, skipping an inactive
    // object's whole subtree (most of a level's objects sit in switched-off templates and levels):
    // the walk the per-frame searches use. `fn` answers true to stop the walk.
    void ForEachActiveObject(const std::function<bool(GameObject&)>& fn) const;
    // Changes whenever an object or component is made or destroyed, an object is switched on or off
    // or moved to another parent (not when siblings swap places): a search over the active objects
    // for components finds the same ones while it holds. No two worlds of a process share a stamp.
    std::uint64_t HierarchyStamp() const { return hierarchyStamp_; }
    // The first component of type T (or derived from it) on any object, active or not, in preorder.
    template <typename T>
    T* FindFirst() const {
        T* found = nullptr;
        ForEachObject([&found](GameObject& go) {
            if (!found)
                if (T* c = go.GetComponent<T>(); c && !c->IsBeingDestroyed()) found = c;
        });
        return found;
    }

    // One frame of dt unscaled seconds.
    void Step(float dt);
    void RunOnGUI();  // the immediate-mode pass, once per rendered frame
    std::size_t LiveUpdateCount() const { return update_.size(); }
    void AddFrameHook(FramePhase phase, std::function<void()> hook);

    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // Destroys every object not marked to survive scene loads, at once.
    void UnloadSceneObjects();

    CoroutineScheduler& coroutines() { return coroutines_; }
    Invoker& invoker() { return invoker_; }
    TweenSystem& tweens() { return tweens_; }

    std::string activeSceneName;
    int activeSceneIndex = -1;

    // Internal: called by GameObject, Behaviour and Transform.
    void OnComponentAdded(Component& c);
    void OnEnabledChanged(Behaviour& b);
    void OnActiveChanged(GameObject& go);
    void OnParentChanged(GameObject& go);
    void OnLayerChanged(GameObject& go);
    Handle Register(GameObject& go);
    Handle Register(Component& c);

    // Systems other modules install into this world (physics), one per type, found by type. They are
    // destroyed after every object, so a component's destructor may still call its system.
    template <typename T>
    T* FindSystem() const {
        for (const auto& [type, system] : systems_)
            if (type == typeid(T)) return static_cast<T*>(system.get());
        return nullptr;
    }
    template <typename T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.emplace_back(typeid(T), std::shared_ptr<void>(std::move(system)));
        return ref;
    }

    ListenerList<GameObject&> onLayerChanged;                    // physics listens
    ListenerList<GameObject&> onObjectDestroying;                // physics, tweens listen
    ListenerList<GameObject&, bool /*active*/> onActiveChanged;  // physics listens

private:
    // Live behaviours that have a given per-frame hook, in the order they went live. Removal leaves a
    // hole that is closed after the pass, so a behaviour removed mid-pass is skipped, never dangling.
    class HookList {
    public:
        explicit HookList(int slot) : slot_(slot) {}
        void Add(Behaviour& b);
        void Remove(Behaviour& b);
        template <typename F>
        void Run(F&& f) {
            Compact();
            const std::size_t n = items_.size();
            for (std::size_t i = 0; i < n; ++i)
                if (Behaviour* b = items_[i]) f(*b);
            Compact();
        }
        std::size_t size() const { return items_.size(); }

    private:
        void Compact();
        int slot_;
        std::vector<Behaviour*> items_;
        bool holes_ = false;
    };

    void MarkActive(GameObject& go, bool parentActive, std::vector<std::pair<Handle, bool>>& changed);
    void Wake(Component& c);
    void GoLive(Behaviour& b);
    void GoDead(Behaviour& b);
    void UpdateLive(Behaviour& b);
    void RunStarts();
    void RunFixedSteps(float scaledDt);
    void RunHooks(FramePhase phase);
    void ProcessDestroys();
    void DestroyTree(GameObject& go);
    void Free(GameObject& go, bool detach = true);

    Registry& registry_;
    static inline World* current_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> owned_;  // indexed by handle index
    SlotTable<GameObject> objectSlots_;
    SlotTable<Component> componentSlots_;
    std::vector<GameObject*> roots_;
    std::uint64_t hierarchyStamp_ = 0;

    HookList update_{0}, fixedUpdate_{1}, lateUpdate_{2}, onGui_{3};
    std::vector<Handle> startQueue_;
    int batchDepth_ = 0;
    std::vector<Handle> wakeQueue_;  // components waiting for the batch to close
    std::vector<std::function<void(bool)>> batchListeners_;

    struct PendingDestroy {
        Handle object;
        Handle component;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;

    CoroutineScheduler coroutines_;
    Invoker invoker_;
    TweenSystem tweens_;
    double fixedAccumulator_ = 0;
    std::vector<std::function<void()>> hooks_[static_cast<int>(FramePhase::Count)];
    // Last member: destroyed first of the members, but after the destructor has freed every object.
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> systems_;
};

}  // namespace engine
