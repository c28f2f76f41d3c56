#pragma once
// The tween library the components call: value tweens that report each value to a named operation
// (or a callable), and move / rotate / scale / property tweens bound to an object. Defaults: 1 s,
// ease-out exponential, scaled time. Tweens stop, without callbacks, when their object is destroyed
// or deactivated.
//
// Repeated requests: a move, rotate or scale request identical to one already running on the same
// object (same kind, end value, duration, delay, easing, loop and space) is dropped when it would
// start, and the running one goes on. A scenery mover that asks for the same ping-pong every frame
// therefore keeps exactly one tween. Any other tweens on one object run side by side; each step they
// apply in the order they were started, so the later one wins while both run and the one that ends
// last leaves its final value.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Easing.h"
#include "engine/Ids.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class GameObject;
struct OperationInfo;

enum class LoopType : int { None = 0, Loop = 1, PingPong = 2 };

using TweenId = std::uint64_t;

class TweenSystem;

// Returned by every request; sets the tween's options right after it is made.
class TweenBuilder {
public:
    TweenBuilder(TweenSystem& sys, TweenId id) : sys_(&sys), id_(id) {}
    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }

    TweenBuilder& SetEase(Ease e);
    TweenBuilder& SetDelay(float seconds);
    TweenBuilder& SetDuration(float seconds);
    // count: full cycles (there and back for ping-pong); 0 or less repeats for ever.
    TweenBuilder& SetLoop(LoopType type, int count = 0);
    TweenBuilder& SetIgnoreTimeScale(bool on = true);
    TweenBuilder& SetSpeed(float unitsPerSecond);  // path tweens: duration from the path's length
    TweenBuilder& SetOrientToPath(bool on = true);
    // Per-step value, by operation name on the owner component (float value tweens) or by callable.
    TweenBuilder& OnUpdate(std::string_view operation);
    TweenBuilder& OnUpdate(std::function<void(float)> fn);
    TweenBuilder& OnUpdate(std::function<void(Vector2)> fn);
    TweenBuilder& OnUpdate(std::function<void(Vector3)> fn);
    TweenBuilder& OnUpdate(std::function<void(Color)> fn);
    TweenBuilder& OnComplete(std::string_view operation);
    TweenBuilder& OnComplete(std::function<void()> fn);

private:
    TweenSystem* sys_;
    TweenId id_;
};

class TweenSystem {
public:
    enum class Kind : std::uint8_t {
        Value,
        Move,
        MoveLocal,
        MovePath,
        Rotate,
        RotateLocal,
        RotateAxis,
        Scale,
        Property
    };

    // Value tweens belong to the component whose operations they call.
    TweenBuilder Value(Component& owner, float from, float to, float duration = 1);
    TweenBuilder Value(Component& owner, Vector2 from, Vector2 to, float duration = 1);
    TweenBuilder Value(Component& owner, Vector3 from, Vector3 to, float duration = 1);
    TweenBuilder Value(Component& owner, Color from, Color to, float duration = 1);
    TweenBuilder Move(GameObject& go, Vector3 to, float duration = 1);
    TweenBuilder MoveLocal(GameObject& go, Vector3 to, float duration = 1);
    TweenBuilder MovePath(GameObject& go, std::string_view path, float duration = 1);
    TweenBuilder Rotate(GameObject& go, Vector3 toEuler, float duration = 1, Space space = Space::World);
    // One Euler angle (0 = x, 1 = y, 2 = z) to a value, the other two left alone.
    TweenBuilder RotateAxis(GameObject& go, int axis, float toDegrees, float duration = 1,
                            Space space = Space::Self);
    TweenBuilder Scale(GameObject& go, Vector3 to, float duration = 1);
    // A registered float, vector or colour field of the component, from its value now to `to`; any
    // such field tweens without a setter operation. A field that is missing or of another type is an
    // error line and a tween that does nothing (its builder calls are ignored).
    TweenBuilder Field(Component& owner, std::string_view field, float to, float duration = 1);
    TweenBuilder Field(Component& owner, std::string_view field, Vector2 to, float duration = 1);
    TweenBuilder Field(Component& owner, std::string_view field, Vector3 to, float duration = 1);
    TweenBuilder Field(Component& owner, std::string_view field, Color to, float duration = 1);
    // A value applied to something the object owns (a widget's position or alpha, a source's volume).
    TweenBuilder Property(GameObject& go, float from, float to, float duration,
                          std::function<void(float)> apply);

    void Cancel(TweenId id);
    void CancelAll(const GameObject& go);
    void CancelAll();  // "stop all"
    bool IsRunning(TweenId id) const;
    bool IsTweening(const GameObject& go) const;
    std::size_t Count() const;

    void DefinePath(std::string name, std::vector<Vector3> points);
    const std::vector<Vector3>* FindPath(std::string_view name) const;

    void Step(float scaledDt, float unscaledDt);  // step 4 of the frame
    void OnObjectGone(Handle object);             // destroyed or deactivated

private:
    friend class TweenBuilder;
    template <typename V>
    TweenBuilder FieldTween(Component& owner, std::string_view field, V to, float duration);
    // The fields every step reads live packed together; the rest of a tween sits beside them at the
    // same index, so a step over thousands of running value tweens streams through little memory.
    enum Flags : std::uint8_t { kDead = 1, kStarted = 2, kForward = 4, kIgnoreTimeScale = 8, kSimple = 16 };
    struct Hot {
        float elapsed = 0, duration = 1, delay = 0;
        float from0 = 0, to0 = 0;
        // The per-step callable of a one-value tween (an element of floatFns_, which never moves it).
        std::function<void(float)>* floatFn = nullptr;
        std::uint8_t ease = static_cast<std::uint8_t>(Ease::OutExpo);
        std::uint8_t kind = 0;
        std::uint8_t dims = 1;
        std::uint8_t flags = kForward;
    };
    struct Data {
        TweenId id = 0;
        Handle object;
        Handle owner;
        LoopType loop = LoopType::None;
        bool orient = false;
        std::int8_t axis = 0;
        Space space = Space::World;
        int loopsLeft = 0;  // 0: for ever
        float speed = 0;
        float from[4] = {}, to[4] = {};  // [0] lives in Hot
        const OperationInfo* updateOp = nullptr;
        const OperationInfo* completeOp = nullptr;
        std::int32_t updateFn = -1, completeFn = -1, pathIndex = -1;
        std::uint64_t signature = 0;
    };
    struct Path {
        std::string name;
        std::vector<Vector3> points;
        std::vector<float> lengths;  // running length at each point
    };

    TweenBuilder Add(Hot h, Data d);
    std::size_t IndexOf(TweenId id) const;  // npos when gone
    Hot* FindHot(TweenId id);
    Data* Find(TweenId id);
    const Data* Find(TweenId id) const;
    void Begin(std::size_t i);
    void Apply(std::size_t i, float eased);
    void Finish(std::size_t i);
    void SlowStep(std::size_t i, float dt);
    void Compact();
    std::uint64_t Signature(std::size_t i) const;
    static bool IsTransform(std::uint8_t kind) {
        return kind != static_cast<std::uint8_t>(Kind::Value) &&
               kind != static_cast<std::uint8_t>(Kind::Property);
    }
    Vector3 PointOnPath(const Path& p, float distance, Vector3* direction) const;

    std::vector<Hot> hot_;
    std::vector<Data> tweens_;
    struct Slot {
        std::uint32_t dense = 0;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    bool holes_ = false;

    // Callables live beside the packed records; an index in the record names them. Deques keep them
    // in place while one runs and starts another tween.
    std::deque<std::function<void(float)>> floatFns_;
    std::deque<std::function<void(Vector2)>> vec2Fns_;
    std::deque<std::function<void(Vector3)>> vec3Fns_;
    std::deque<std::function<void(Color)>> colorFns_;
    std::deque<std::function<void()>> completeFns_;
    std::vector<std::int32_t> freeFns_[5];

    std::unordered_map<std::uint64_t, int> runningSignatures_;
    std::vector<Path> paths_;
};

}  // namespace engine
