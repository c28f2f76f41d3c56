#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {
namespace {

enum FnKind { kFloatFn = 0, kVec2Fn, kVec3Fn, kColorFn, kCompleteFn };

template <typename F>
std::int32_t Store(std::vector<F>& fns, std::vector<std::int32_t>& free, F fn) {
    if (!free.empty()) {
        std::int32_t i = free.back();
        free.pop_back();
        fns[static_cast<std::size_t>(i)] = std::move(fn);
        return i;
    }
    fns.push_back(std::move(fn));
    return static_cast<std::int32_t>(fns.size() - 1);
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void SetFromVector(float* dst, Vector3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

}  // namespace

TweenBuilder& TweenBuilder::SetEase(Ease e) {
    if (auto* d = sys_->Find(id_)) d->ease = e;
    return *this;
}
TweenBuilder& TweenBuilder::SetDelay(float s) {
    if (auto* d = sys_->Find(id_)) d->delay = std::max(0.0f, s);
    return *this;
}
TweenBuilder& TweenBuilder::SetDuration(float s) {
    if (auto* d = sys_->Find(id_)) d->duration = std::max(0.0f, s);
    return *this;
}
TweenBuilder& TweenBuilder::SetLoop(LoopType type, int count) {
    if (auto* d = sys_->Find(id_)) {
        d->loop = type;
        d->loopsLeft = std::max(0, count);
    }
    return *this;
}
TweenBuilder& TweenBuilder::SetIgnoreTimeScale(bool on) {
    if (auto* d = sys_->Find(id_)) d->ignoreTimeScale = on;
    return *this;
}
TweenBuilder& TweenBuilder::SetSpeed(float unitsPerSecond) {
    if (auto* d = sys_->Find(id_)) d->speed = unitsPerSecond;
    return *this;
}
TweenBuilder& TweenBuilder::SetOrientToPath(bool on) {
    if (auto* d = sys_->Find(id_)) d->orient = on;
    return *this;
}

TweenBuilder& TweenBuilder::OnUpdate(std::string_view operation) {
    auto* d = sys_->Find(id_);
    if (!d) return *this;
    Component* owner = ResolveComponent(d->owner);
    const OperationInfo* op = owner && owner->classInfo() ? owner->classInfo()->FindOperation(operation) : nullptr;
    if (!op || op->arg != ArgKind::Float) {
        Log::Error("tween") << (owner ? owner->ClassName() : std::string("?")) << " has no operation " << operation
                            << "(float) for a tween step";
        return *this;
    }
    d->updateOp = op;
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(float)> fn) {
    if (auto* d = sys_->Find(id_)) d->updateFn = Store(sys_->floatFns_, sys_->freeFns_[kFloatFn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Vector2)> fn) {
    if (auto* d = sys_->Find(id_)) d->updateFn = Store(sys_->vec2Fns_, sys_->freeFns_[kVec2Fn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Vector3)> fn) {
    if (auto* d = sys_->Find(id_)) d->updateFn = Store(sys_->vec3Fns_, sys_->freeFns_[kVec3Fn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Color)> fn) {
    if (auto* d = sys_->Find(id_)) d->updateFn = Store(sys_->colorFns_, sys_->freeFns_[kColorFn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::string_view operation) {
    auto* d = sys_->Find(id_);
    if (!d) return *this;
    Component* owner = ResolveComponent(d->owner);
    const OperationInfo* op = owner && owner->classInfo() ? owner->classInfo()->FindOperation(operation) : nullptr;
    if (!op || op->arg != ArgKind::None) {
        Log::Error("tween") << (owner ? owner->ClassName() : std::string("?")) << " has no operation " << operation
                            << "() for a tween's end";
        return *this;
    }
    d->completeOp = op;
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::function<void()> fn) {
    if (auto* d = sys_->Find(id_)) d->completeFn = Store(sys_->completeFns_, sys_->freeFns_[kCompleteFn], std::move(fn));
    return *this;
}

TweenBuilder TweenSystem::Add(Data d) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[slot];
    if (++s.generation == 0) s.generation = 1;
    s.dense = static_cast<std::uint32_t>(tweens_.size());
    d.id = (std::uint64_t(s.generation) << 32) | slot;
    tweens_.push_back(d);
    return TweenBuilder(*this, d.id);
}

TweenSystem::Data* TweenSystem::Find(TweenId id) {
    std::uint32_t slot = static_cast<std::uint32_t>(id & 0xffffffffu);
    std::uint32_t gen = static_cast<std::uint32_t>(id >> 32);
    if (slot >= slots_.size() || slots_[slot].generation != gen) return nullptr;
    std::uint32_t dense = slots_[slot].dense;
    if (dense >= tweens_.size() || tweens_[dense].id != id || tweens_[dense].dead) return nullptr;
    return &tweens_[dense];
}

const TweenSystem::Data* TweenSystem::Find(TweenId id) const { return const_cast<TweenSystem*>(this)->Find(id); }

TweenBuilder TweenSystem::Value(Component& owner, float from, float to, float duration) {
    Data d;
    d.object = owner.gameObject().handle();
    d.owner = owner.handle();
    d.dims = 1;
    d.from[0] = from;
    d.to[0] = to;
    d.duration = std::max(0.0f, duration);
    return Add(d);
}

TweenBuilder TweenSystem::Value(Component& owner, Vector2 from, Vector2 to, float duration) {
    TweenBuilder b = Value(owner, from.x, to.x, duration);
    Data* d = Find(b.id());
    d->dims = 2;
    d->from[1] = from.y;
    d->to[1] = to.y;
    return b;
}

TweenBuilder TweenSystem::Value(Component& owner, Vector3 from, Vector3 to, float duration) {
    TweenBuilder b = Value(owner, from.x, to.x, duration);
    Data* d = Find(b.id());
    d->dims = 3;
    d->from[1] = from.y;
    d->to[1] = to.y;
    d->from[2] = from.z;
    d->to[2] = to.z;
    return b;
}

TweenBuilder TweenSystem::Value(Component& owner, Color from, Color to, float duration) {
    TweenBuilder b = Value(owner, from.r, to.r, duration);
    Data* d = Find(b.id());
    d->dims = 4;
    d->from[1] = from.g, d->to[1] = to.g;
    d->from[2] = from.b, d->to[2] = to.b;
    d->from[3] = from.a, d->to[3] = to.a;
    return b;
}

namespace {
TweenSystem::Kind MoveKind(bool local) { return local ? TweenSystem::Kind::MoveLocal : TweenSystem::Kind::Move; }
}  // namespace

TweenBuilder TweenSystem::Move(GameObject& go, Vector3 to, float duration) {
    Data d;
    d.object = go.handle();
    d.kind = MoveKind(false);
    d.dims = 3;
    SetFromVector(d.to, to);
    d.duration = std::max(0.0f, duration);
    return Add(d);
}

TweenBuilder TweenSystem::MoveLocal(GameObject& go, Vector3 to, float duration) {
    TweenBuilder b = Move(go, to, duration);
    Find(b.id())->kind = Kind::MoveLocal;
    return b;
}

TweenBuilder TweenSystem::MovePath(GameObject& go, std::string_view path, float duration) {
    Data d;
    d.object = go.handle();
    d.kind = Kind::MovePath;
    d.dims = 1;
    d.duration = std::max(0.0f, duration);
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i].name == path) d.pathIndex = static_cast<std::int32_t>(i);
    if (d.pathIndex < 0) {
        Log::Error("tween") << "no path named " << path << " for " << go.name();
        d.dead = true;
    }
    return Add(d);
}

TweenBuilder TweenSystem::Rotate(GameObject& go, Vector3 toEuler, float duration, Space space) {
    Data d;
    d.object = go.handle();
    d.kind = space == Space::World ? Kind::Rotate : Kind::RotateLocal;
    d.space = space;
    d.dims = 3;
    SetFromVector(d.to, toEuler);
    d.duration = std::max(0.0f, duration);
    return Add(d);
}

TweenBuilder TweenSystem::RotateAxis(GameObject& go, int axis, float toDegrees, float duration, Space space) {
    Data d;
    d.object = go.handle();
    d.kind = Kind::RotateAxis;
    d.space = space;
    d.axis = static_cast<std::int8_t>(std::clamp(axis, 0, 2));
    d.dims = 1;
    d.to[0] = toDegrees;
    d.duration = std::max(0.0f, duration);
    return Add(d);
}

TweenBuilder TweenSystem::Scale(GameObject& go, Vector3 to, float duration) {
    Data d;
    d.object = go.handle();
    d.kind = Kind::Scale;
    d.dims = 3;
    SetFromVector(d.to, to);
    d.duration = std::max(0.0f, duration);
    return Add(d);
}

TweenBuilder TweenSystem::Property(GameObject& go, float from, float to, float duration,
                                   std::function<void(float)> apply) {
    Data d;
    d.object = go.handle();
    d.kind = Kind::Property;
    d.dims = 1;
    d.from[0] = from;
    d.to[0] = to;
    d.duration = std::max(0.0f, duration);
    TweenBuilder b = Add(d);
    Find(b.id())->updateFn = Store(floatFns_, freeFns_[kFloatFn], std::move(apply));
    return b;
}

void TweenSystem::Cancel(TweenId id) {
    if (Data* d = Find(id)) {
        d->dead = true;
        holes_ = true;
    }
}

void TweenSystem::CancelAll(const GameObject& go) { OnObjectGone(go.handle()); }

void TweenSystem::CancelAll() {
    for (Data& d : tweens_) d.dead = true;
    holes_ = true;
}

bool TweenSystem::IsRunning(TweenId id) const { return Find(id) != nullptr; }

bool TweenSystem::IsTweening(const GameObject& go) const {
    for (const Data& d : tweens_)
        if (!d.dead && d.object == go.handle()) return true;
    return false;
}

std::size_t TweenSystem::Count() const {
    std::size_t n = 0;
    for (const Data& d : tweens_)
        if (!d.dead) ++n;
    return n;
}

void TweenSystem::OnObjectGone(Handle object) {
    for (Data& d : tweens_)
        if (d.object == object && !d.dead) {
            d.dead = true;
            holes_ = true;
        }
}

void TweenSystem::DefinePath(std::string name, std::vector<Vector3> points) {
    Path p{std::move(name), std::move(points), {}};
    float total = 0;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        if (i > 0) total += Distance(p.points[i - 1], p.points[i]);
        p.lengths.push_back(total);
    }
    for (Path& existing : paths_)
        if (existing.name == p.name) {
            existing = std::move(p);
            return;
        }
    paths_.push_back(std::move(p));
}

const std::vector<Vector3>* TweenSystem::FindPath(std::string_view name) const {
    for (const Path& p : paths_)
        if (p.name == name) return &p.points;
    return nullptr;
}

Vector3 TweenSystem::PointOnPath(const Path& p, float distance, Vector3* direction) const {
    if (p.points.empty()) return {};
    if (p.points.size() == 1) return p.points[0];
    std::size_t i = 1;
    while (i + 1 < p.points.size() && p.lengths[i] < distance) ++i;
    float segment = p.lengths[i] - p.lengths[i - 1];
    float t = segment > 0 ? std::clamp((distance - p.lengths[i - 1]) / segment, 0.0f, 1.0f) : 1.0f;
    if (direction) *direction = (p.points[i] - p.points[i - 1]).Normalized();
    return Lerp(p.points[i - 1], p.points[i], t);
}

std::uint64_t TweenSystem::Signature(const Data& d) const {
    std::uint64_t h = Mix(HandleHash{}(d.object), static_cast<std::uint64_t>(d.kind));
    for (int i = 0; i < d.dims; ++i) h = Mix(h, Bits(d.to[i]));
    h = Mix(h, Bits(d.duration));
    h = Mix(h, Bits(d.delay));
    h = Mix(h, static_cast<std::uint64_t>(d.ease));
    h = Mix(h, static_cast<std::uint64_t>(d.loop) * 131 + static_cast<std::uint64_t>(d.loopsLeft));
    h = Mix(h, static_cast<std::uint64_t>(d.axis) * 7 + static_cast<std::uint64_t>(d.space));
    return Mix(h, static_cast<std::uint64_t>(d.pathIndex + 1));
}

// The first step after the delay: transform tweens start from where the object is now.
void TweenSystem::Begin(Data& d) {
    d.started = true;
    GameObject* go = ResolveObject(d.object);
    if (!go) return;
    Transform& t = go->transform();
    switch (d.kind) {
        case Kind::Move: SetFromVector(d.from, t.position()); break;
        case Kind::MoveLocal: SetFromVector(d.from, t.localPosition()); break;
        case Kind::Scale: SetFromVector(d.from, t.localScale()); break;
        case Kind::Rotate:
        case Kind::RotateLocal: {
            Vector3 e = d.kind == Kind::Rotate ? t.eulerAngles() : t.localEulerAngles();
            SetFromVector(d.from, e);
            // Turn the short way round: 350 -> 10 is 20 degrees, not 340.
            for (int i = 0; i < 3; ++i) d.from[i] = d.to[i] - DeltaAngle(d.from[i], d.to[i]);
            break;
        }
        case Kind::RotateAxis: {
            Vector3 e = d.space == Space::World ? t.eulerAngles() : t.localEulerAngles();
            float cur = d.axis == 0 ? e.x : d.axis == 1 ? e.y : e.z;
            d.from[0] = d.to[0] - DeltaAngle(cur, d.to[0]);
            break;
        }
        case Kind::MovePath: {
            const Path& p = paths_[static_cast<std::size_t>(d.pathIndex)];
            d.from[0] = 0;
            d.to[0] = p.lengths.empty() ? 0 : p.lengths.back();
            if (d.speed > 0) d.duration = d.to[0] / d.speed;
            break;
        }
        case Kind::Value:
        case Kind::Property: break;
    }
    bool transformTween = d.kind != Kind::Value && d.kind != Kind::Property;
    if (transformTween) {
        d.signature = Signature(d);
        ++runningSignatures_[d.signature];
    }
}

void TweenSystem::Apply(std::size_t i, float e) {
    Data& d = tweens_[i];
    float v[4];
    for (int k = 0; k < d.dims; ++k) v[k] = d.from[k] + (d.to[k] - d.from[k]) * e;
    if (d.kind == Kind::Value || d.kind == Kind::Property) {
        // Copy what the callback needs: it may start tweens and move this record.
        const OperationInfo* op = d.updateOp;
        Handle owner = d.owner;
        std::int32_t fn = d.updateFn;
        std::uint8_t dims = d.dims;
        if (op) {
            if (Component* c = ResolveComponent(owner)) op->call(*c, Arg{v[0]});
        } else if (fn >= 0) {
            switch (dims) {
                case 1: floatFns_[static_cast<std::size_t>(fn)](v[0]); break;
                case 2: vec2Fns_[static_cast<std::size_t>(fn)](Vector2{v[0], v[1]}); break;
                case 3: vec3Fns_[static_cast<std::size_t>(fn)](Vector3{v[0], v[1], v[2]}); break;
                default: colorFns_[static_cast<std::size_t>(fn)](Color{v[0], v[1], v[2], v[3]}); break;
            }
        }
        return;
    }
    GameObject* go = ResolveObject(d.object);
    if (!go) return;
    Transform& t = go->transform();
    switch (d.kind) {
        case Kind::Move: t.SetPosition({v[0], v[1], v[2]}); break;
        case Kind::MoveLocal: t.SetLocalPosition({v[0], v[1], v[2]}); break;
        case Kind::Scale: t.SetLocalScale({v[0], v[1], v[2]}); break;
        case Kind::Rotate: t.SetEulerAngles({v[0], v[1], v[2]}); break;
        case Kind::RotateLocal: t.SetLocalEulerAngles({v[0], v[1], v[2]}); break;
        case Kind::RotateAxis: {
            Vector3 eu = d.space == Space::World ? t.eulerAngles() : t.localEulerAngles();
            (d.axis == 0 ? eu.x : d.axis == 1 ? eu.y : eu.z) = v[0];
            if (d.space == Space::World)
                t.SetEulerAngles(eu);
            else
                t.SetLocalEulerAngles(eu);
            break;
        }
        case Kind::MovePath: {
            Vector3 dir;
            t.SetPosition(PointOnPath(paths_[static_cast<std::size_t>(d.pathIndex)], v[0], &dir));
            if (d.orient && dir.SqrLength() > 0) t.SetRotation(Quaternion::LookRotation(d.forward ? dir : -dir));
            break;
        }
        default: break;
    }
}

void TweenSystem::Finish(std::size_t i) {
    Data& d = tweens_[i];
    d.dead = true;
    holes_ = true;
    const OperationInfo* op = d.completeOp;
    Handle owner = d.owner;
    std::int32_t fn = d.completeFn;
    if (op) {
        if (Component* c = ResolveComponent(owner)) op->call(*c, Arg{});
    } else if (fn >= 0) {
        auto call = completeFns_[static_cast<std::size_t>(fn)];  // the callback may add callbacks
        call();
    }
}

void TweenSystem::Step(float scaledDt, float unscaledDt) {
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Data& d = tweens_[i];
        if (d.dead) continue;
        float dt = d.ignoreTimeScale ? unscaledDt : scaledDt;
        if (d.delay > 0) {
            d.delay -= dt;
            if (d.delay > 0) continue;
            dt = -d.delay;  // the part of this frame after the delay ran out
            d.delay = 0;
        }
        if (!d.started) {
            bool transformTween = d.kind != Kind::Value && d.kind != Kind::Property;
            if (transformTween) {
                if (!ResolveObject(d.object)) {
                    d.dead = holes_ = true;
                    continue;
                }
                std::uint64_t sig = Signature(d);
                auto it = runningSignatures_.find(sig);
                if (it != runningSignatures_.end() && it->second > 0) {  // the same request is already running
                    d.dead = holes_ = true;
                    continue;
                }
            }
            Begin(tweens_[i]);
        }
        Data& t = tweens_[i];
        t.elapsed += dt;
        bool reachedEnd = t.duration <= 0 || t.elapsed >= t.duration;
        float ratio = t.duration > 0 ? std::min(t.elapsed / t.duration, 1.0f) : 1.0f;
        float p = t.forward ? ratio : 1 - ratio;
        Apply(i, Evaluate(t.ease, p));
        Data& after = tweens_[i];
        if (after.dead || !reachedEnd) continue;
        if (after.loop == LoopType::None || after.duration <= 0) {
            Finish(i);
            continue;
        }
        after.elapsed = std::fmod(after.elapsed - after.duration, after.duration);
        bool cycleDone = after.loop == LoopType::Loop || !after.forward;
        if (after.loop == LoopType::PingPong) after.forward = !after.forward;
        if (cycleDone && after.loopsLeft > 0 && --after.loopsLeft == 0) Finish(i);
    }
    Compact();
}

void TweenSystem::Compact() {
    if (!holes_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Data& d = tweens_[i];
        if (d.dead) {
            if (d.signature) {
                auto it = runningSignatures_.find(d.signature);
                if (it != runningSignatures_.end() && --it->second <= 0) runningSignatures_.erase(it);
            }
            if (d.updateFn >= 0) {
                auto f = static_cast<std::size_t>(d.updateFn);
                int kind = d.dims == 1 ? kFloatFn : d.dims == 2 ? kVec2Fn : d.dims == 3 ? kVec3Fn : kColorFn;
                if (kind == kFloatFn) floatFns_[f] = nullptr;
                if (kind == kVec2Fn) vec2Fns_[f] = nullptr;
                if (kind == kVec3Fn) vec3Fns_[f] = nullptr;
                if (kind == kColorFn) colorFns_[f] = nullptr;
                freeFns_[kind].push_back(d.updateFn);
            }
            if (d.completeFn >= 0) {
                completeFns_[static_cast<std::size_t>(d.completeFn)] = nullptr;
                freeFns_[kCompleteFn].push_back(d.completeFn);
            }
            std::uint32_t slot = static_cast<std::uint32_t>(d.id & 0xffffffffu);
            freeSlots_.push_back(slot);
            continue;
        }
        if (out != i) tweens_[out] = d;
        slots_[static_cast<std::uint32_t>(tweens_[out].id & 0xffffffffu)].dense = static_cast<std::uint32_t>(out);
        ++out;
    }
    tweens_.resize(out);
    holes_ = false;
}

}  // namespace engine
