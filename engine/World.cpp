/*
 * Runs the object lifecycle and the frame. Components are woken, made live, started and destroyed
 * here, and Step drives the per-frame hooks, timers, coroutines and tweens in a fixed order. A
 * behaviour becomes live through UpdateLive and enters the per-frame hook lists once its Start has
 * run; going dead takes it out again. Hooks may create, switch or destroy things while a pass is
 * under way, so pending work is held in queues of handles that are looked up again when their turn
 * comes. Changes to the hierarchy also renew a stamp by which cached searches can tell they are
 * out of date.
 */
#include "engine/World.h"

#include <algorithm>
#include <atomic>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"

namespace engine {

// The behaviour remembers its own index per list, with -1 for not listed, so a second Add does
// nothing and Remove needs no search. One added during a pass lies beyond the count Run took at
// the start, and is first called in the next pass.
void World::HookList::Add(Behaviour& b) {
    if (b.slot_[slot_] >= 0) return;
    b.slot_[slot_] = static_cast<int>(items_.size());
    items_.push_back(&b);
}

void World::HookList::Remove(Behaviour& b) {
    int i = b.slot_[slot_];
    if (i < 0) return;
    // Only blanked, not erased: erasing would shift later items under a running pass and make
    // their stored indices wrong.
    items_[static_cast<std::size_t>(i)] = nullptr;
    b.slot_[slot_] = -1;
    holes_ = true;
}

// Closes the holes while keeping the order, and rewrites each moved item's index. With A, a hole
// and C, C moves from 2 to 1 and the size becomes 2. Run calls this only before and after its
// loop, never inside it.
void World::HookList::Compact() {
    if (!holes_) return;
    std::size_t out = 0;
    for (Behaviour* b : items_) {
        if (!b) continue;
        b->slot_[slot_] = static_cast<int>(out);
        items_[out++] = b;
    }
    items_.resize(out);
    holes_ = false;
}

namespace {
// Unique across every world of the process: a search kept with one world's stamp never matches
// another world made later at the same address.
std::uint64_t FreshStamp() {
    // Atomic, so worlds made on different threads still draw different numbers. The first stamp
    // given is 1.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}
}  // namespace

World::World(Registry& registry) : registry_(registry), hierarchyStamp_(FreshStamp()) {
    current_ = this;
}

World::~World() {
    // Objects end as they would at a scene's end, hooks and all, while the systems, ports and the
    // scheduler they may call are still here: a singleton's `Instance` never outlives its world.
    DestroyAllObjects();
    coroutines_.Clear();
    invoker_.Clear();
    tweens_.CancelAll();
    // Every remaining component goes before any object is released, so a component's destructor
    // still finds all objects allocated.
    for (auto& go : owned_)
        if (go) go->components_.clear();
    owned_.clear();
    // Another world may have been made current since; that one stays.
    if (current_ == this) current_ = nullptr;
}

void World::DestroyAllObjects() {
    // An OnDestroy may create or destroy other objects; go on until no root is left, bounded so a
    // hook that keeps making objects cannot hold the end for ever.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        // A copy, because DestroyImmediate erases from roots_.
        std::vector<GameObject*> roots = roots_;
        for (GameObject* go : roots)
            if (objectSlots_.Get(go->handle()) == go) DestroyImmediate(go);
    }
    destroyQueue_.clear();
}

Handle World::Register(GameObject& go) {
    hierarchyStamp_ = FreshStamp();
    Handle h = objectSlots_.Add(&go);
    go.handle_ = h;
    return h;
}

// Unlike the overload for objects, this does not store the handle in the component; the caller has
// to.
Handle World::Register(Component& c) {
    hierarchyStamp_ = FreshStamp();
    return componentSlots_.Add(&c);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    Handle h = Register(go);
    // owned_ runs parallel to the handle indices: with 4 entries and index 4 it grows to 5, while
    // an index below the size uses the entry already there.
    if (owned_.size() <= h.index) owned_.resize(h.index + 1);
    owned_[h.index] = std::move(owned);
    // The new object has no components yet, so the links and flags are written directly, without
    // OnParentChanged or its notifications. Under an inactive parent it starts inactive in the
    // hierarchy.
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        go.persistent_ = parent->gameObject().persistent_;
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(&go);
        go.activeInHierarchy_ = true;
    }
    return go;
}

void World::BeginBatch() {
    if (batchDepth_++ == 0)
        for (const auto& listener : batchListeners_) listener(true);
}

void World::EndBatch() {
    // An EndBatch without a matching BeginBatch does nothing, and an inner one only lowers the
    // depth, say from 2 to 1.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The depth is already 0 here, so a component added by one of these Awakes wakes at once. The
    // queue is moved out first because a hook may open a batch of its own and fill wakeQueue_
    // again.
    std::vector<Handle> queue = std::move(wakeQueue_);
    wakeQueue_.clear();
    // Components destroyed since they were queued no longer resolve. Those whose object was
    // switched off are passed over and wake through OnActiveChanged when it is switched on.
    for (Handle h : queue)
        if (Component* c = componentSlots_.Get(h); c && c->gameObject().activeInHierarchy()) Wake(*c);
    for (const auto& listener : batchListeners_) listener(false);
}

void World::AddBatchListener(std::function<void(bool opening)> listener) {
    batchListeners_.push_back(std::move(listener));
}

void World::OnComponentAdded(Component& c) {
    // On an inactive object the component stays unawoken until OnActiveChanged finds it.
    if (!c.gameObject().activeInHierarchy()) return;
    if (batchDepth_ > 0)
        wakeQueue_.push_back(c.handle());
    else
        Wake(c);
}

void World::Wake(Component& c) {
    if (c.awoken_ || c.destroying_) return;
    // Set before the call, so a hook that leads back here cannot run Awake twice.
    c.awoken_ = true;
    c.Awake();
    if (c.IsBehaviour()) UpdateLive(static_cast<Behaviour&>(c));
}

// Compares what the behaviour should be with what it is and acts only on a difference. Callers may
// therefore call it after any change, and repeated calls do not repeat OnEnable or OnDisable.
void World::UpdateLive(Behaviour& b) {
    bool shouldLive = b.awoken_ && !b.destroying_ && b.enabled_ && b.gameObject().activeInHierarchy();
    if (shouldLive && !b.live_)
        GoLive(b);
    else if (!shouldLive && b.live_)
        GoDead(b);
}

void World::GoLive(Behaviour& b) {
    b.live_ = true;
    b.OnEnable();
    if (!b.live_) return;  // OnEnable switched it off again
    // Before Start has run, the behaviour joins no hook list; RunStarts adds it afterwards. The
    // startQueued_ flag keeps it to one queue entry when it is switched off and on again while
    // waiting.
    if (!b.started_) {
        if (!b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.push_back(b.handle());
        }
        return;
    }
    if (b.hooks_ & kHookUpdate) update_.Add(b);
    if (b.hooks_ & kHookFixedUpdate) fixedUpdate_.Add(b);
    if (b.hooks_ & kHookLateUpdate) lateUpdate_.Add(b);
    if (b.hooks_ & kHookOnGUI) onGui_.Add(b);
}

// Any pending start entry is left in the queue, where RunStarts skips behaviours that are not
// live. The flag is cleared before OnDisable so that a nested UpdateLive does not come here again.
void World::GoDead(Behaviour& b) {
    b.live_ = false;
    update_.Remove(b);
    fixedUpdate_.Remove(b);
    lateUpdate_.Remove(b);
    onGui_.Remove(b);
    b.OnDisable();
}

void World::OnEnabledChanged(Behaviour& b) {
    // Before Awake the change needs no action, since Wake reads enabled_ through UpdateLive.
    if (b.awoken_) UpdateLive(b);
}

void World::OnActiveChanged(GameObject& go) {
    hierarchyStamp_ = FreshStamp();
    Transform* parent = go.transform_.parent_;
    // The whole subtree's flags change first, then its components hear of it in hierarchy order:
    // a page's Awake or OnEnable then sees its children already active, as they will be.
    std::vector<std::pair<Handle, bool>> changed;
    // A root counts as having an active parent, so its own switch decides.
    MarkActive(go, parent ? parent->gameObject().activeInHierarchy_ : true, changed);
    for (const auto& [handle, now] : changed) {
        GameObject* g = ObjectAt(handle);
        if (!g) continue;  // destroyed by an earlier hook
        // A hook may have switched it again: act on what it is now; the nested change reported itself.
        const bool current = g->activeInHierarchy_;
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (current) {
                if (!c.awoken_) {
                    if (batchDepth_ > 0)
                        wakeQueue_.push_back(c.handle());
                    else
                        Wake(c);
                } else if (c.IsBehaviour()) {
                    UpdateLive(static_cast<Behaviour&>(c));
                }
            } else if (c.IsBehaviour()) {
                UpdateLive(static_cast<Behaviour&>(c));
                // Stopped even for a behaviour that was not live, such as a disabled one. GoDead
                // does not stop coroutines itself.
                coroutines_.StopAll(c.handle());  // deactivation ends timed steps, as in any engine
            }
        }
        // Listeners would otherwise hear a state that no longer holds.
        if (current != now) continue;
        if (!now) tweens_.OnObjectGone(g->handle());
        onActiveChanged(*g, now);
    }
}

// Records only the objects whose effective state flips, parents before children. If A is switched
// on and its child B has its own switch off, only A is recorded, and nothing below B turns active.
void World::MarkActive(GameObject& go, bool parentActive, std::vector<std::pair<Handle, bool>>& changed) {
    bool now = parentActive && go.activeSelf_;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        changed.emplace_back(go.handle(), now);
    }
    for (Transform* t : go.transform_.children_) MarkActive(t->gameObject(), go.activeInHierarchy_, changed);
}

// Expects parent_ to hold the new parent already. An object that becomes a root goes to the end of
// roots_.
void World::OnParentChanged(GameObject& go) {
    hierarchyStamp_ = FreshStamp();
    bool isRoot = go.transform_.parent_ == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), &go);
    if (isRoot && it == roots_.end()) roots_.push_back(&go);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
    // The flag follows the root of the tree: moving under a root that is not persistent loses
    // persistence, while an object that is now a root itself keeps its own.
    bool persistent = go.transform_.root().gameObject().persistent_;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->persistent_ = persistent;
        for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
    }
    // The new parent may be active where the old one was not, or the reverse; only objects whose
    // state really changes are notified.
    OnActiveChanged(go);
}

void World::OnLayerChanged(GameObject& go) {
    onLayerChanged(go);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Marks the whole tree from its root, even when a child is passed, because UnloadSceneObjects
    // looks at roots only.
    GameObject& root = go->transform_.root().gameObject();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->persistent_ = true;
        for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
    }
}

// Only queues the object; ProcessDestroys ends it late in a Step. The due time is in scaled time:
// at time 10 a delay of 2 gives 12, which is not reached while timeScale is 0. A negative delay
// counts as 0.
void World::Destroy(GameObject* go, float delay) {
    if (!go || go->destroying_) return;
    destroyQueue_.push_back({go->handle(), {}, Time::time + std::max(0.0f, delay)});
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->destroying_) return;
    // The null object handle is what tells ProcessDestroys that this entry is for a component.
    destroyQueue_.push_back({{}, c->handle(), Time::time + std::max(0.0f, delay)});
}

void World::ProcessDestroys() {
    if (destroyQueue_.empty()) return;
    // Due entries leave the queue before anything is destroyed, since an OnDestroy may queue more;
    // those wait for the next call.
    std::vector<PendingDestroy> due;
    auto keep = std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [&](const PendingDestroy& p) {
        // The small tolerance keeps rounding from putting an entry off by a frame.
        if (p.due > Time::time + 1e-9) return false;
        due.push_back(p);
        return true;
    });
    destroyQueue_.erase(keep, destroyQueue_.end());
    for (const PendingDestroy& p : due) {
        if (!p.object.IsNull())
            DestroyImmediate(objectSlots_.Get(p.object));
        else
            DestroyImmediate(componentSlots_.Get(p.component));
    }
}

// Runs the end-of-life hooks for a subtree but frees nothing, so the hooks can still reach its
// objects. This object's OnDisable calls come first, then the children's whole teardown, then its
// own OnDestroy calls.
void World::DestroyTree(GameObject& go) {
    hierarchyStamp_ = FreshStamp();
    // Set first, so destroying the same object again from a hook returns early.
    go.destroying_ = true;
    tweens_.OnObjectGone(go.handle());
    onObjectDestroying(go);
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.IsBehaviour() && static_cast<Behaviour&>(c).live_) GoDead(static_cast<Behaviour&>(c));
    }
    // A copy, because a hook may change the child list during the loop.
    std::vector<Transform*> children = go.transform_.children_;
    for (Transform* t : children)
        if (!t->gameObject().destroying_) DestroyTree(t->gameObject());
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        c.destroying_ = true;
        // A component that never woke gets no OnDestroy.
        if (c.awoken_) c.OnDestroy();
        // Done after OnDestroy, so that coroutines and delayed calls started there are ended too.
        coroutines_.StopAll(c.handle());
        invoker_.Cancel(c.handle());
    }
}

// Releases memory once DestroyTree has run the hooks. Only the top object is unlinked from its
// parent or from roots_; handles stop resolving before the objects behind them are deleted.
void World::Free(GameObject& go, bool detach) {
    // The children go with their parent, so none of them leaves the parent's list one by one (with
    // thousands of children that would cost a search each).
    std::vector<Transform*> children = std::move(go.transform_.children_);
    go.transform_.children_.clear();
    for (Transform* t : children) Free(t->gameObject(), false);
    if (detach) {
        if (Transform* p = go.transform_.parent_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &go.transform_), sib.end());
        } else {
            roots_.erase(std::remove(roots_.begin(), roots_.end(), &go), roots_.end());
        }
    }
    for (auto& c : go.components_) componentSlots_.Remove(c->handle());
    // Kept in a local because the reset below deletes the object, after which it must not be
    // touched.
    Handle h = go.handle();
    objectSlots_.Remove(h);
    owned_[h.index].reset();
}

void World::DestroyImmediate(GameObject* go) {
    // Null is accepted, as ProcessDestroys passes on look-ups that may have found nothing.
    if (!go || go->destroying_) return;
    DestroyTree(*go);
    Free(*go);
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->destroying_) return;
    hierarchyStamp_ = FreshStamp();
    if (c->IsBehaviour() && static_cast<Behaviour*>(c)->live_) GoDead(static_cast<Behaviour&>(*c));
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    coroutines_.StopAll(c->handle());
    invoker_.Cancel(c->handle());
    componentSlots_.Remove(c->handle());
    // The object owns its components, so this erase deletes c.
    auto& comps = c->gameObject().components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
                comps.end());
}

void World::UnloadSceneObjects() {
    // Collected first, because destroying a root changes roots_.
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (!r->persistent_) doomed.push_back(r);
    for (GameObject* r : doomed) DestroyImmediate(r);
    // Deferred destroys of objects that are gone now are dropped with them.
}

// Uses a stack of its own instead of recursion, pushing in reverse to visit in order: with roots A
// and B, and A1 and A2 under A, the order is A, A1, A2, B. The object is read again after fn, so
// fn must not free it.
void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        fn(*g);
        const auto& ch = g->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void World::ForEachActiveObject(const std::function<bool(GameObject&)>& fn) const {
    std::vector<GameObject*> stack;
    stack.reserve(64);
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if ((*it)->activeInHierarchy()) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // An object being destroyed is not offered to fn, but its active children are still
        // walked.
        if (!g->destroying_ && fn(*g)) return;
        const auto& ch = g->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if ((*it)->gameObject().activeInHierarchy()) stack.push_back(&(*it)->gameObject());
    }
}

// For "/A/B/C" the root name is "A" and "B/C" is looked up below it. Several roots may share a
// name, so a failed look-up goes on to the next root.
GameObject* World::FindByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath[0] == '/') {
        GameObject* g = FindByPath(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    if (nameOrPath.find('/') != std::string_view::npos) {  // "A/B": a path from any root
        for (GameObject* r : roots_) {
            std::size_t slash = nameOrPath.find('/');
            if (r->name() != nameOrPath.substr(0, slash)) continue;
            Transform* t = r->transform_.Find(nameOrPath.substr(slash + 1));
            // An inactive match does not end this search; a later root of the same name may hold
            // an active one.
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachActiveObject([&](GameObject& g) {
        if (g.name() == nameOrPath) found = &g;
        return found != nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachActiveObject([&](GameObject& g) {
        if (g.tag() == tag) found = &g;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachActiveObject([&](GameObject& g) {
        if (g.tag() == tag) out.push_back(&g);
        // Never stops the walk, so all matches are gathered, in preorder.
        return false;
    });
    return out;
}

void World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

// Hooks run in the order they were added. The list is walked in place, so a hook must not add
// another to the same phase.
void World::RunHooks(FramePhase phase) {
    for (auto& h : hooks_[static_cast<int>(phase)]) h();
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // Behaviours that go live during these Starts fall into the emptied queue and start in the
    // next frame.
    std::vector<Handle> queue = std::move(startQueue_);
    startQueue_.clear();
    for (Handle h : queue) {
        Component* c = componentSlots_.Get(h);
        if (!c || !c->IsBehaviour()) continue;
        Behaviour& b = static_cast<Behaviour&>(*c);
        b.startQueued_ = false;
        // One switched off while waiting is dropped here; GoLive queues it again when it comes
        // back.
        if (!b.live_ || b.started_) continue;
        // Set before the call, so a behaviour that switches itself off and on within Start is not
        // queued for a second one. GoLive then lists it directly, and Add ignores the repeat
        // below.
        b.started_ = true;
        b.Start();
        // Start may have destroyed the behaviour, so its handle is checked before the object is
        // read.
        if (componentSlots_.Get(h) && b.live_) {
            if (b.hooks_ & kHookUpdate) update_.Add(b);
            if (b.hooks_ & kHookFixedUpdate) fixedUpdate_.Add(b);
            if (b.hooks_ & kHookLateUpdate) lateUpdate_.Add(b);
            if (b.hooks_ & kHookOnGUI) onGui_.Add(b);
        }
    }
}

// Turns a varying frame time into whole fixed steps and carries the rest over. With a step of
// 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next. The cap on what one frame
// adds limits the catching up after a long stall.
void World::RunFixedSteps(float scaledDt) {
    fixedAccumulator_ += std::min(scaledDt, Time::maximumDeltaTime);
    const double step = Time::fixedDeltaTime;
    // With a step of zero or less the loop below would never end.
    if (step <= 0) return;
    const float frameDelta = Time::deltaTime;
    // The tolerance lets a step run when rounding leaves the sum just short of it.
    while (fixedAccumulator_ >= step - 1e-7) {
        fixedAccumulator_ -= step;
        Time::inFixedTimeStep = true;
        // FixedUpdate code reading deltaTime sees the fixed step; the frame's own value is put
        // back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += step;
        fixedUpdate_.Run([](Behaviour& b) { b.FixedUpdate(); });
        RunHooks(FramePhase::PhysicsStep);
        Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
}

// At timeScale 0 the scaled clock stands still and the fixed accumulator gains nothing, but
// Update, LateUpdate and the frame hooks still run.
void World::Step(float dt) {
    Time::frameCount++;
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::unscaledTime += dt;
    Time::time += Time::deltaTime;
    Time::realtimeSinceStartup += dt;

    RunHooks(FramePhase::Input);
    RunFixedSteps(Time::deltaTime);
    // Comes after the fixed steps and before Update, so a new behaviour gets its first Update in
    // the same frame as Start, but its first FixedUpdate in a later one.
    RunStarts();
    update_.Run([](Behaviour& b) { b.Update(); });
    RunHooks(FramePhase::Web);
    invoker_.RunDue(Time::time);
    coroutines_.Resume();
    tweens_.Step(Time::deltaTime, Time::unscaledDeltaTime);
    RunHooks(FramePhase::Tweens);
    lateUpdate_.Run([](Behaviour& b) { b.LateUpdate(); });
    RunHooks(FramePhase::SceneLoad);
    // Runs after LateUpdate, so an object given to Destroy during Update stays usable for the rest
    // of the frame's updates.
    ProcessDestroys();
    RunHooks(FramePhase::EndOfFrame);
    RunHooks(FramePhase::Render);
}

void World::RunOnGUI() {
    onGui_.Run([](Behaviour& b) { b.OnGUI(); });
}

void World::ApplicationPause(bool paused) {
    // Handles are gathered before any hook runs, since a hook may destroy objects or change the
    // hierarchy. One that is merely switched off in the meantime is still told.
    std::vector<Handle> live;
    ForEachObject([&](GameObject& g) {
        for (auto& c : g.components_)
            if (c->IsBehaviour() && static_cast<Behaviour&>(*c).live_) live.push_back(c->handle());
    });
    for (Handle h : live)
        if (Component* c = componentSlots_.Get(h)) static_cast<Behaviour*>(c)->OnApplicationPause(paused);
}

// Gathers first and looks up again, for the same reason as ApplicationPause. It destroys nothing
// itself.
void World::ApplicationQuit() {
    std::vector<Handle> live;
    ForEachObject([&](GameObject& g) {
        for (auto& c : g.components_)
            if (c->IsBehaviour() && static_cast<Behaviour&>(*c).live_) live.push_back(c->handle());
    });
    for (Handle h : live)
        if (Component* c = componentSlots_.Get(h)) static_cast<Behaviour*>(c)->OnApplicationQuit();
}

}  // namespace engine
