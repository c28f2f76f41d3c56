/*
 * Runs tweens: each one carries up to four floats from a start to an end value and hands the
 * result to an operation, a callable or a Transform. A request fills a Hot and a Data record that
 * share one index, Add gives them an id through slots_, and the builder edits them by that id.
 * Step advances each live tween, inline for plain one-float ones, otherwise through SlowStep,
 * which calls Begin, Apply and Finish. Callbacks may start or cancel tweens meanwhile, so ending
 * one only sets kDead and holes_. Compact removes such records after the loop and recycles their
 * slots and callables.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {
namespace {

// Indexes into freeFns_, one free list per callable deque. A new kind needs a larger freeFns_
// array and its own release in Compact.
enum FnKind { kFloatFn = 0, kVec2Fn, kVec3Fn, kColorFn, kCompleteFn };

// Puts a callable into a freed place if there is one, else at the end, and returns its index.
// Growing a deque at its end leaves references to its elements valid, which Hot::floatFn depends
// on.
template <typename F>
std::int32_t Store(std::deque<F>& fns, std::vector<std::int32_t>& free, F fn) {
    if (!free.empty()) {
        std::int32_t i = free.back();
        free.pop_back();
        fns[static_cast<std::size_t>(i)] = std::move(fn);
        return i;
    }
    fns.push_back(std::move(fn));
    return static_cast<std::int32_t>(fns.size() - 1);
}

// Folds one more value into a running hash. The shifts of h make the order count, so equal values
// in different positions give different results.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The raw bit pattern of the float, so signatures compare values bit for bit, with no tolerance:
// 1.0 and 1.0001 count as different requests.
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
    // A value from a document may name no curve; such a tween runs linear, as Evaluate does.
    if (static_cast<int>(e) < 0 || static_cast<int>(e) >= static_cast<int>(Ease::Count)) e = Ease::Linear;
    if (auto* h = sys_->FindHot(id_)) h->ease = static_cast<std::uint8_t>(e);
    return *this;
}
// Like the other setters, this looks the tween up by id and does nothing once it has gone. A
// negative delay becomes 0.
TweenBuilder& TweenBuilder::SetDelay(float s) {
    if (auto* h = sys_->FindHot(id_)) h->delay = std::max(0.0f, s);
    return *this;
}
TweenBuilder& TweenBuilder::SetDuration(float s) {
    if (auto* h = sys_->FindHot(id_)) h->duration = std::max(0.0f, s);
    return *this;
}
// A negative count is stored as 0, which SlowStep takes as repeating without end.
TweenBuilder& TweenBuilder::SetLoop(LoopType type, int count) {
    if (auto* d = sys_->Find(id_)) {
        d->loop = type;
        d->loopsLeft = std::max(0, count);
    }
    return *this;
}
TweenBuilder& TweenBuilder::SetIgnoreTimeScale(bool on) {
    if (auto* h = sys_->FindHot(id_)) {
        if (on)
            h->flags |= TweenSystem::kIgnoreTimeScale;
        else
            h->flags &= static_cast<std::uint8_t>(~TweenSystem::kIgnoreTimeScale);
    }
    return *this;
}
// Read only by Begin, for path tweens and when above 0, so it has to be set before the tween
// starts. There it replaces the duration.
TweenBuilder& TweenBuilder::SetSpeed(float unitsPerSecond) {
    if (auto* d = sys_->Find(id_)) d->speed = unitsPerSecond;
    return *this;
}
TweenBuilder& TweenBuilder::SetOrientToPath(bool on) {
    if (auto* d = sys_->Find(id_)) d->orient = on;
    return *this;
}

// The operation is looked up once, here, and must take exactly one float. If the owner or the
// operation is missing, the error is logged and the tween keeps whatever it reported to before.
// Apply prefers an operation to a callable.
TweenBuilder& TweenBuilder::OnUpdate(std::string_view operation) {
    auto* d = sys_->Find(id_);
    if (!d) return *this;
    Component* owner = ResolveComponent(d->owner);
    static constexpr ArgKind kStep[] = {ArgKind::Float};
    const OperationInfo* op =
        owner && owner->classInfo() ? owner->classInfo()->FindOperation(operation, kStep) : nullptr;
    if (!op) {
        Log::Error("tween") << (owner ? owner->ClassName() : std::string("?")) << " has no operation "
                            << operation << "(float) for a tween step";
        return *this;
    }
    d->updateOp = op;
    return *this;
}
// The callable is reachable two ways: by index for Apply and Compact, and by a direct pointer in
// the Hot record so that Step can call it without touching Data.
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(float)> fn) {
    std::size_t i = sys_->IndexOf(id_);
    if (i == std::size_t(-1)) return *this;
    std::int32_t f = Store(sys_->floatFns_, sys_->freeFns_[kFloatFn], std::move(fn));
    sys_->tweens_[i].updateFn = f;
    sys_->hot_[i].floatFn = &sys_->floatFns_[static_cast<std::size_t>(f)];
    return *this;
}
// Apply and Compact choose the deque from the tween's dims, so this overload belongs to two-value
// tweens, as the Vector3 one does to three and the Color one to four.
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Vector2)> fn) {
    if (auto* d = sys_->Find(id_))
        d->updateFn = Store(sys_->vec2Fns_, sys_->freeFns_[kVec2Fn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Vector3)> fn) {
    if (auto* d = sys_->Find(id_))
        d->updateFn = Store(sys_->vec3Fns_, sys_->freeFns_[kVec3Fn], std::move(fn));
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(Color)> fn) {
    if (auto* d = sys_->Find(id_))
        d->updateFn = Store(sys_->colorFns_, sys_->freeFns_[kColorFn], std::move(fn));
    return *this;
}
// Looks for an operation without arguments. Finish runs it in place of a completion callable if
// both are set.
TweenBuilder& TweenBuilder::OnComplete(std::string_view operation) {
    auto* d = sys_->Find(id_);
    if (!d) return *this;
    Component* owner = ResolveComponent(d->owner);
    const OperationInfo* op = owner && owner->classInfo()
                                  ? owner->classInfo()->FindOperation(operation, std::span<const ArgKind>())
                                  : nullptr;
    if (!op) {
        Log::Error("tween") << (owner ? owner->ClassName() : std::string("?")) << " has no operation "
                            << operation << "() for a tween's end";
        return *this;
    }
    d->completeOp = op;
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::function<void()> fn) {
    if (auto* d = sys_->Find(id_))
        d->completeFn = Store(sys_->completeFns_, sys_->freeFns_[kCompleteFn], std::move(fn));
    return *this;
}

// Appends both records at the same index and ties them to a slot. An id holds the generation in
// its high 32 bits and the slot in its low 32: slot 3 in generation 2 gives 0x200000003.
TweenBuilder TweenSystem::Add(Hot h, Data d) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& sl = slots_[slot];
    // A reused slot gets a new generation, so ids of its former tween stop matching. Skipping 0 on
    // wrap-around keeps id 0 free to mean no tween.
    if (++sl.generation == 0) sl.generation = 1;
    sl.dense = static_cast<std::uint32_t>(tweens_.size());
    d.id = (std::uint64_t(sl.generation) << 32) | slot;
    // Callers fill only element 0 of the Data arrays; from here on the Hot copies are the ones
    // read and changed.
    h.from0 = d.from[0];
    h.to0 = d.to[0];
    // A request that failed arrives already dead, and the next Compact has to be told to collect
    // it.
    if (h.flags & kDead) holes_ = true;
    tweens_.push_back(d);
    hot_.push_back(h);
    return TweenBuilder(*this, d.id);
}

// Resolves an id to its current index. The slot's dense index may be stale after its tween was
// removed, hence the check of the id stored there. Dead tweens count as gone even before Compact
// has run.
std::size_t TweenSystem::IndexOf(TweenId id) const {
    std::uint32_t slot = static_cast<std::uint32_t>(id & 0xffffffffu);
    std::uint32_t gen = static_cast<std::uint32_t>(id >> 32);
    if (slot >= slots_.size() || slots_[slot].generation != gen) return std::size_t(-1);
    std::uint32_t dense = slots_[slot].dense;
    if (dense >= tweens_.size() || tweens_[dense].id != id || (hot_[dense].flags & kDead))
        return std::size_t(-1);
    return dense;
}

// The pointer is good only until a tween is added or Compact runs, since both can move the
// records.
TweenSystem::Hot* TweenSystem::FindHot(TweenId id) {
    std::size_t i = IndexOf(id);
    return i == std::size_t(-1) ? nullptr : &hot_[i];
}

TweenSystem::Data* TweenSystem::Find(TweenId id) {
    std::size_t i = IndexOf(id);
    return i == std::size_t(-1) ? nullptr : &tweens_[i];
}

const TweenSystem::Data* TweenSystem::Find(TweenId id) const {
    std::size_t i = IndexOf(id);
    return i == std::size_t(-1) ? nullptr : &tweens_[i];
}

namespace {
std::uint8_t K(TweenSystem::Kind k) {
    return static_cast<std::uint8_t>(k);
}
}  // namespace

// The start value is fixed at the request, not after the delay as for transform tweens. The tween
// is bound to the owner's object, so it stops with that object.
TweenBuilder TweenSystem::Value(Component& owner, float from, float to, float duration) {
    Hot h;
    h.kind = K(Kind::Value);
    h.duration = std::max(0.0f, duration);
    Data d;
    d.object = owner.gameObject().handle();
    d.owner = owner.handle();
    d.from[0] = from;
    d.to[0] = to;
    return Add(h, d);
}

// Reads the field's present value as the start, then makes a value tween whose callable writes the
// field. The field must exist, have exactly the type of V and be readable.
template <typename V>
TweenBuilder TweenSystem::FieldTween(Component& owner, std::string_view field, V to, float duration) {
    const FieldInfo* f = owner.classInfo() ? owner.classInfo()->FindField(field) : nullptr;
    V from{};
    FieldContext ctx;
    if (!f || f->typeName != FieldCodec<V>::TypeName() || !FieldCodec<V>::Read(f->get(owner), from, ctx)) {
        Log::Error("tween") << owner.ClassName() << " has no " << FieldCodec<V>::TypeName() << " field "
                            << field << " to tween";
        // Id 0 matches no slot, so later builder calls on this result do nothing.
        return TweenBuilder(*this, 0);
    }
    TweenBuilder b = Value(owner, from, to, duration);
    // Written through the field's own setter, so a change hook runs; the component is looked up each
    // step because the tween may outlive it.
    Handle handle = owner.handle();
    // The lambda needs its own copy of the name, because the caller's view may end before the
    // tween does.
    std::string name(field);
    b.OnUpdate(std::function<void(V)>([handle, name](V v) {
        Component* c = ResolveComponent(handle);
        const FieldInfo* fi = c && c->classInfo() ? c->classInfo()->FindField(name) : nullptr;
        if (!fi) return;
        FieldContext none;
        if (auto r = fi->set(*c, FieldCodec<V>::Write(v), none); !r)
            Log::Error("tween") << c->ClassName() << "." << name << ": " << r.error();
    }));
    return b;
}

TweenBuilder TweenSystem::Field(Component& owner, std::string_view field, float to, float duration) {
    return FieldTween(owner, field, to, duration);
}
TweenBuilder TweenSystem::Field(Component& owner, std::string_view field, Vector2 to, float duration) {
    return FieldTween(owner, field, to, duration);
}
TweenBuilder TweenSystem::Field(Component& owner, std::string_view field, Vector3 to, float duration) {
    return FieldTween(owner, field, to, duration);
}
TweenBuilder TweenSystem::Field(Component& owner, std::string_view field, Color to, float duration) {
    return FieldTween(owner, field, to, duration);
}

// The one-float overload stores x and makes the records; the other components are then filled in
// through the index. Setting dims makes Apply compute and deliver them as well. The Vector3 and
// Color overloads work the same way.
TweenBuilder TweenSystem::Value(Component& owner, Vector2 from, Vector2 to, float duration) {
    TweenBuilder b = Value(owner, from.x, to.x, duration);
    std::size_t i = IndexOf(b.id());
    hot_[i].dims = 2;
    tweens_[i].from[1] = from.y;
    tweens_[i].to[1] = to.y;
    return b;
}

TweenBuilder TweenSystem::Value(Component& owner, Vector3 from, Vector3 to, float duration) {
    TweenBuilder b = Value(owner, from.x, to.x, duration);
    std::size_t i = IndexOf(b.id());
    hot_[i].dims = 3;
    Data& d = tweens_[i];
    d.from[1] = from.y, d.to[1] = to.y;
    d.from[2] = from.z, d.to[2] = to.z;
    return b;
}

TweenBuilder TweenSystem::Value(Component& owner, Color from, Color to, float duration) {
    TweenBuilder b = Value(owner, from.r, to.r, duration);
    std::size_t i = IndexOf(b.id());
    hot_[i].dims = 4;
    Data& d = tweens_[i];
    d.from[1] = from.g, d.to[1] = to.g;
    d.from[2] = from.b, d.to[2] = to.b;
    d.from[3] = from.a, d.to[3] = to.a;
    return b;
}

namespace {
// A tween of the object's own transform, towards `to`.
template <typename D, typename H>
void Transformish(D& d, H& h, GameObject& go, std::uint8_t kind, std::uint8_t dims, const float* to,
                  float duration) {
    // Leaves the start values alone, as Begin reads them from the transform. The end values are
    // read as dims consecutive floats, so callers passing &to.x need x, y and z next to each
    // other.
    d.object = go.handle();
    h.kind = kind;
    h.dims = dims;
    for (int k = 0; k < dims; ++k) d.to[k] = to[k];
    h.duration = std::max(0.0f, duration);
}
}  // namespace

TweenBuilder TweenSystem::Move(GameObject& go, Vector3 to, float duration) {
    Hot h;
    Data d;
    Transformish(d, h, go, K(Kind::Move), 3, &to.x, duration);
    return Add(h, d);
}

TweenBuilder TweenSystem::MoveLocal(GameObject& go, Vector3 to, float duration) {
    Hot h;
    Data d;
    Transformish(d, h, go, K(Kind::MoveLocal), 3, &to.x, duration);
    return Add(h, d);
}

TweenBuilder TweenSystem::MovePath(GameObject& go, std::string_view path, float duration) {
    Hot h;
    Data d;
    // The real end value is the path's length, which Begin fills in.
    float none = 0;
    Transformish(d, h, go, K(Kind::MovePath), 1, &none, duration);
    // The path is kept as an index, since paths_ may grow while the tween runs and DefinePath
    // replaces a path of the same name in place.
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i].name == path) d.pathIndex = static_cast<std::int32_t>(i);
    if (d.pathIndex < 0) {
        Log::Error("tween") << "no path named " << path << " for " << go.name();
        // Added dead: the caller still gets a builder, but its id resolves to nothing and its
        // setters have no effect.
        h.flags |= kDead;
    }
    return Add(h, d);
}

TweenBuilder TweenSystem::Rotate(GameObject& go, Vector3 toEuler, float duration, Space space) {
    Hot h;
    Data d;
    Transformish(d, h, go, K(space == Space::World ? Kind::Rotate : Kind::RotateLocal), 3, &toEuler.x,
                 duration);
    d.space = space;
    return Add(h, d);
}

TweenBuilder TweenSystem::RotateAxis(GameObject& go, int axis, float toDegrees, float duration, Space space) {
    Hot h;
    Data d;
    Transformish(d, h, go, K(Kind::RotateAxis), 1, &toDegrees, duration);
    d.space = space;
    // An axis out of range goes to the nearest one: -1 becomes 0 (x) and 5 becomes 2 (z).
    d.axis = static_cast<std::int8_t>(std::clamp(axis, 0, 2));
    return Add(h, d);
}

TweenBuilder TweenSystem::Scale(GameObject& go, Vector3 to, float duration) {
    Hot h;
    Data d;
    Transformish(d, h, go, K(Kind::Scale), 3, &to.x, duration);
    return Add(h, d);
}

// Uses the same direct pointer as the float OnUpdate, so these tweens can take the short way
// through Step. No owner component is set; only the object's handle decides when the tween is
// stopped.
TweenBuilder TweenSystem::Property(GameObject& go, float from, float to, float duration,
                                   std::function<void(float)> apply) {
    Hot h;
    h.kind = K(Kind::Property);
    h.duration = std::max(0.0f, duration);
    Data d;
    d.updateFn = Store(floatFns_, freeFns_[kFloatFn], std::move(apply));
    h.floatFn = &floatFns_[static_cast<std::size_t>(d.updateFn)];
    d.object = go.handle();
    d.from[0] = from;
    d.to[0] = to;
    return Add(h, d);
}

// Only flags the record, so a callback may cancel tweens, its own included, without shifting the
// indices Step is walking. No completion callback runs.
void TweenSystem::Cancel(TweenId id) {
    if (Hot* h = FindHot(id)) {
        h->flags |= kDead;
        holes_ = true;
    }
}

void TweenSystem::CancelAll(const GameObject& go) {
    OnObjectGone(go.handle());
}

void TweenSystem::CancelAll() {
    for (Hot& h : hot_) h.flags |= kDead;
    holes_ = true;
}

bool TweenSystem::IsRunning(TweenId id) const {
    return IndexOf(id) != std::size_t(-1);
}

// Tweens still waiting out their delay count as well.
bool TweenSystem::IsTweening(const GameObject& go) const {
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (!(hot_[i].flags & kDead) && tweens_[i].object == go.handle()) return true;
    return false;
}

std::size_t TweenSystem::Count() const {
    std::size_t n = 0;
    for (const Hot& h : hot_)
        if (!(h.flags & kDead)) ++n;
    return n;
}

// Stops the object's tweens by comparing handles, without resolving the object. CancelAll for one
// object comes through here too.
void TweenSystem::OnObjectGone(Handle object) {
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        if (tweens_[i].object == object && !(hot_[i].flags & kDead)) {
            hot_[i].flags |= kDead;
            holes_ = true;
        }
}

// Stores the running length at each point next to the points: (0,0,0), (3,0,0), (3,4,0) gives 0,
// 3, 7. A known name is overwritten in its place so that indexes held by running tweens still name
// the same path.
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

// The pointer leads into paths_, so don't keep it across a call to DefinePath.
const std::vector<Vector3>* TweenSystem::FindPath(std::string_view name) const {
    for (const Path& p : paths_)
        if (p.name == name) return &p.points;
    return nullptr;
}

// Finds the segment that holds the distance and interpolates within it. With running lengths 0, 3,
// 7 and distance 5, the second segment is chosen and t is (5 - 3) / 4 = 0.5. With fewer than two
// points the direction is left untouched.
Vector3 TweenSystem::PointOnPath(const Path& p, float distance, Vector3* direction) const {
    if (p.points.empty()) return {};
    if (p.points.size() == 1) return p.points[0];
    std::size_t i = 1;
    while (i + 1 < p.points.size() && p.lengths[i] < distance) ++i;
    float segment = p.lengths[i] - p.lengths[i - 1];
    // The clamp holds distances outside the path at its ends, as when an easing curve overshoots.
    // A segment of zero length would divide by 0, so it counts as fully travelled.
    float t = segment > 0 ? std::clamp((distance - p.lengths[i - 1]) / segment, 0.0f, 1.0f) : 1.0f;
    if (direction) *direction = (p.points[i] - p.points[i - 1]).Normalized();
    return Lerp(p.points[i - 1], p.points[i], t);
}

// Hashes what makes two transform requests equal. The start value is left out, because the running
// tween has already moved the object away from it.
std::uint64_t TweenSystem::Signature(std::size_t i) const {
    const Hot& h = hot_[i];
    const Data& d = tweens_[i];
    std::uint64_t sig = Mix(HandleHash{}(d.object), h.kind);
    sig = Mix(sig, Bits(h.to0));
    for (int k = 1; k < h.dims; ++k) sig = Mix(sig, Bits(d.to[k]));
    sig = Mix(sig, Bits(h.duration));
    sig = Mix(sig, Bits(h.delay));
    sig = Mix(sig, h.ease);
    // Two small numbers are packed into one: PingPong with 3 loops left gives 2 * 131 + 3 = 265.
    // The signature therefore changes as loops are used up, which is why Begin saves it.
    sig = Mix(sig, static_cast<std::uint64_t>(d.loop) * 131 + static_cast<std::uint64_t>(d.loopsLeft));
    sig = Mix(sig, static_cast<std::uint64_t>(d.axis) * 7 + static_cast<std::uint64_t>(d.space));
    // The + 1 turns -1, no path, into 0 before the next mix.
    return Mix(sig, static_cast<std::uint64_t>(d.pathIndex + 1));
}

// The first step after the delay: transform tweens start from where the object is now.
void TweenSystem::Begin(std::size_t i) {
    Hot& h = hot_[i];
    Data& d = tweens_[i];
    h.flags |= kStarted;
    if (!IsTransform(h.kind)) {
        // Marks the tween for the short way in Step. This is decided once, at the first step; an
        // operation needs ResolveComponent on each call and so stays with SlowStep.
        if (h.dims == 1 && !d.updateOp) h.flags |= kSimple;
        return;
    }
    GameObject* go = ResolveObject(d.object);
    if (!go) return;
    Transform& t = go->transform();
    float from[4] = {};
    switch (static_cast<Kind>(h.kind)) {
        case Kind::Move:
            SetFromVector(from, t.position());
            break;
        case Kind::MoveLocal:
            SetFromVector(from, t.localPosition());
            break;
        case Kind::Scale:
            SetFromVector(from, t.localScale());
            break;
        case Kind::Rotate:
        case Kind::RotateLocal: {
            Vector3 e = h.kind == K(Kind::Rotate) ? t.eulerAngles() : t.localEulerAngles();
            SetFromVector(from, e);
            // Turn the short way round: 350 -> 10 is 20 degrees, not 340.
            float to[3] = {h.to0, d.to[1], d.to[2]};
            // The start is moved by whole turns rather than the end, so the final angle is exactly
            // the one requested. For 350 to 10 the start becomes 10 - 20 = -10.
            for (int k = 0; k < 3; ++k) from[k] = to[k] - DeltaAngle(from[k], to[k]);
            break;
        }
        case Kind::RotateAxis: {
            Vector3 e = d.space == Space::World ? t.eulerAngles() : t.localEulerAngles();
            float cur = d.axis == 0 ? e.x : d.axis == 1 ? e.y : e.z;
            from[0] = h.to0 - DeltaAngle(cur, h.to0);
            break;
        }
        case Kind::MovePath: {
            const Path& p = paths_[static_cast<std::size_t>(d.pathIndex)];
            from[0] = 0;
            // The tweened value is the distance travelled, from 0 to the whole length. With a
            // speed of 2 and a length of 10, the duration becomes 5 seconds.
            h.to0 = p.lengths.empty() ? 0 : p.lengths.back();
            if (d.speed > 0) h.duration = h.to0 / d.speed;
            break;
        }
        case Kind::Value:
        case Kind::Property:
            break;
    }
    h.from0 = from[0];
    for (int k = 1; k < 4; ++k) d.from[k] = from[k];
    // Saved so that Compact lowers the same counter later, whatever has changed in the record by
    // then.
    d.signature = Signature(i);
    ++runningSignatures_[d.signature];
}

void TweenSystem::Apply(std::size_t i, float e) {
    const Hot& h = hot_[i];
    const Data& d = tweens_[i];
    float v[4];
    v[0] = h.from0 + (h.to0 - h.from0) * e;
    for (int k = 1; k < h.dims; ++k) v[k] = d.from[k] + (d.to[k] - d.from[k]) * e;
    if (!IsTransform(h.kind)) {
        // Copy what the callback needs: it may start tweens and move this record.
        const OperationInfo* op = d.updateOp;
        Handle owner = d.owner;
        std::int32_t fn = d.updateFn;
        std::uint8_t dims = h.dims;
        if (op) {
            if (Component* c = ResolveComponent(owner)) op->call(*c, Arg{v[0]});
        } else if (fn >= 0) {
            auto f = static_cast<std::size_t>(fn);
            switch (dims) {
                case 1:
                    floatFns_[f](v[0]);
                    break;
                case 2:
                    vec2Fns_[f](Vector2{v[0], v[1]});
                    break;
                case 3:
                    vec3Fns_[f](Vector3{v[0], v[1], v[2]});
                    break;
                default:
                    colorFns_[f](Color{v[0], v[1], v[2], v[3]});
                    break;
            }
        }
        return;
    }
    GameObject* go = ResolveObject(d.object);
    if (!go) return;
    Transform& t = go->transform();
    switch (static_cast<Kind>(h.kind)) {
        case Kind::Move:
            t.SetPosition({v[0], v[1], v[2]});
            break;
        case Kind::MoveLocal:
            t.SetLocalPosition({v[0], v[1], v[2]});
            break;
        case Kind::Scale:
            t.SetLocalScale({v[0], v[1], v[2]});
            break;
        case Kind::Rotate:
            t.SetEulerAngles({v[0], v[1], v[2]});
            break;
        case Kind::RotateLocal:
            t.SetLocalEulerAngles({v[0], v[1], v[2]});
            break;
        case Kind::RotateAxis: {
            // The angles are read afresh each step and only one is replaced, so the other two
            // follow whatever else turns the object.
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
            // On the way back of a ping-pong the direction is reversed, so the object faces the
            // way it moves. A zero direction names no heading and keeps the old rotation.
            bool forward = h.flags & kForward;
            if (d.orient && dir.SqrLength() > 0)
                t.SetRotation(Quaternion::LookRotation(forward ? dir : -dir));
            break;
        }
        default:
            break;
    }
}

// The tween is marked dead before its callback, which therefore already sees it as not running.
// The fields are copied first, because a callback that starts tweens can move the record.
void TweenSystem::Finish(std::size_t i) {
    hot_[i].flags |= kDead;
    holes_ = true;
    const OperationInfo* op = tweens_[i].completeOp;
    Handle owner = tweens_[i].owner;
    std::int32_t fn = tweens_[i].completeFn;
    if (op) {
        if (Component* c = ResolveComponent(owner)) op->call(*c, Arg{});
    } else if (fn >= 0) {
        completeFns_[static_cast<std::size_t>(fn)]();
    }
}

// Handles what Step's short way leaves out: the delay, the first step, transforms, operations,
// several values, unscaled time, and the end of a run or cycle.
void TweenSystem::SlowStep(std::size_t i, float dt) {
    {
        Hot& h = hot_[i];
        if (h.delay > 0) {
            h.delay -= dt;
            if (h.delay > 0) return;
            // With 0.01 s of delay left and a 0.016 s frame, the delay reaches -0.006 and the
            // tween starts 0.006 s into its run.
            dt = -h.delay;  // the part of this frame after the delay ran out
            h.delay = 0;
        }
        if (!(h.flags & kStarted)) {
            if (IsTransform(h.kind)) {
                // The object can no longer be resolved, so the tween ends here without callbacks.
                if (!ResolveObject(tweens_[i].object)) {
                    h.flags |= kDead;
                    holes_ = true;
                    return;
                }
                // Must come before Begin, which counts this tween's own signature and would make
                // it look like its own duplicate.
                auto it = runningSignatures_.find(Signature(i));
                if (it != runningSignatures_.end() &&
                    it->second > 0) {  // the same request is already running
                    h.flags |= kDead;
                    holes_ = true;
                    return;
                }
            }
            Begin(i);
        }
    }
    Hot& h = hot_[i];
    h.elapsed += dt;
    // A duration of 0 or less ends in its first step at ratio 1, so the end value is still applied
    // once.
    bool reachedEnd = h.duration <= 0 || h.elapsed >= h.duration;
    float ratio = h.duration > 0 ? std::min(h.elapsed / h.duration, 1.0f) : 1.0f;
    float p = (h.flags & kForward) ? ratio : 1 - ratio;
    Ease ease = static_cast<Ease>(h.ease);
    Apply(i, IsTabled(ease) ? EvaluateTabled(EaseTable(ease), p) : Evaluate(ease, p));
    Hot& after = hot_[i];  // the callback may have grown the arrays
    Data& d = tweens_[i];
    if ((after.flags & kDead) || !reachedEnd) return;
    // The duration test also ends looping tweens of no length, and keeps a zero divisor out of the
    // fmod below.
    if (d.loop == LoopType::None || after.duration <= 0) {
        Finish(i);
        return;
    }
    // The overshoot carries into the next cycle, so loops don't drift: 1.05 s of a 1 s run goes on
    // from 0.05.
    after.elapsed = std::fmod(after.elapsed - after.duration, after.duration);
    bool forward = after.flags & kForward;
    // Uses the direction from before the flip. A ping-pong cycle ends only with its backward leg,
    // so a count of 1 runs there and back.
    bool cycleDone = d.loop == LoopType::Loop || !forward;
    if (d.loop == LoopType::PingPong) after.flags ^= kForward;
    // loopsLeft at 0 skips the countdown, so the tween goes on for ever; a count of 1 drops to 0
    // here and finishes.
    if (cycleDone && d.loopsLeft > 0 && --d.loopsLeft == 0) Finish(i);
}

void TweenSystem::Step(float scaledDt, float unscaledDt) {
    // The count is taken up front, so tweens started by callbacks wait for the next step.
    const std::size_t n = hot_.size();
    const float* tables = EaseTables();
    for (std::size_t i = 0; i < n; ++i) {
        Hot& h = hot_[i];
        // The common case, in one test: a live one-value tween on scaled time past its delay (a
        // started tween has no delay left) in the middle of its run.
        if ((h.flags & (kDead | kStarted | kSimple | kIgnoreTimeScale)) == (kStarted | kSimple)) {
            // Kept local until the end test passes: if this frame reaches the duration, elapsed is
            // still unchanged and SlowStep adds the time itself.
            float e = h.elapsed + scaledDt;
            if (e < h.duration) {
                h.elapsed = e;
                float p = e / h.duration;
                if (!(h.flags & kForward)) p = 1 - p;
                float eased = IsTabled(static_cast<Ease>(h.ease))
                                  ? EvaluateTabled(tables + std::size_t(h.ease) * (kEaseTableSteps + 1), p)
                                  : Evaluate(static_cast<Ease>(h.ease), p);
                float v = h.from0 + (h.to0 - h.from0) * eased;
                // h must not be used after this call, since the callable may add tweens and move
                // hot_.
                if (h.floatFn) (*h.floatFn)(v);
                continue;
            }
        }
        if (h.flags & kDead) continue;
        float dt = (h.flags & kIgnoreTimeScale) ? unscaledDt : scaledDt;
        SlowStep(i, dt);
    }
    Compact();
}

// Slides live records down over dead ones in both arrays alike, keeping their order, because later
// tweens on one object must still apply last. It runs after the loop in Step, when no index or
// callable is in use there.
void TweenSystem::Compact() {
    if (!holes_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Hot& h = hot_[i];
        Data& d = tweens_[i];
        if (h.flags & kDead) {
            // Zero means Begin never counted this tween. Otherwise its count goes down, and the
            // entry goes with the last tween that has it.
            if (d.signature) {
                auto it = runningSignatures_.find(d.signature);
                if (it != runningSignatures_.end() && --it->second <= 0) runningSignatures_.erase(it);
            }
            if (d.updateFn >= 0) {
                auto f = static_cast<std::size_t>(d.updateFn);
                int kind = h.dims == 1 ? kFloatFn : h.dims == 2 ? kVec2Fn : h.dims == 3 ? kVec3Fn : kColorFn;
                // Clearing the place frees what the callable captured now, rather than when the
                // place is next reused.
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
            freeSlots_.push_back(static_cast<std::uint32_t>(d.id & 0xffffffffu));
            continue;
        }
        if (out != i) {
            tweens_[out] = d;
            hot_[out] = h;
        }
        // The slot must follow its record, or the id would stop resolving. With records live,
        // dead, live, the third moves to index 1 and its slot's dense goes from 2 to 1.
        slots_[static_cast<std::uint32_t>(tweens_[out].id & 0xffffffffu)].dense =
            static_cast<std::uint32_t>(out);
        ++out;
    }
    tweens_.resize(out);
    hot_.resize(out);
    holes_ = false;
}

}  // namespace engine
