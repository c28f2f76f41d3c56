/*
 * Looks up component classes, fields and operations by name and picks the overload that a call's
 * arguments fit. Each parameter is scored on how well the given kind fits it, the scores are added
 * up, and the overload with the lowest sum wins; an equal sum is reported as ambiguous. Calls from
 * code go through CallOperation and Resolve, while JSON arguments go through ResolveJson, which
 * chooses by JSON type first and converts the values afterwards. Lookups walk from a class up its
 * base chain, so a derived class is seen before its base. Registration enters through Emplace, and
 * AdmitOverload turns away operations that could tie.
 */
#include "engine/Registry.h"

#include <mutex>
#include <set>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {
namespace {

// How well a given kind fits a parameter: -1 not at all, 0 exactly, 1 an int widened to float/double.
int KindFit(ArgKind param, ArgKind given) {
    if (param == given) return 0;
    // An Arg has no enum alternative and carries enums as ints, so an int is an exact fit here,
    // not a widening.
    if (param == ArgKind::Enum && given == ArgKind::Int) return 0;
    // Only int widens. A float given to a double parameter, or an int64 given to a float, does not
    // fit.
    if (given == ArgKind::Int && (param == ArgKind::Float || param == ArgKind::Double)) return 1;
    return -1;
}

// How well a JSON value fits a parameter, by the value's own type; the reading that follows has the
// last word (a list of the wrong length, a path to nothing).
int JsonFit(ArgKind param, const Json& j) {
    switch (param) {
        case ArgKind::None:
            return -1;
        case ArgKind::Int:
        case ArgKind::Int64:
        case ArgKind::Enum:
            return j.is_number_integer() ? 0 : -1;
        case ArgKind::Float:
        case ArgKind::Double:
            // A 3 costs 1 here and a 3.0 costs 0. Given both f(int) and f(float), 3 picks f(int),
            // and 3.0 can only go to f(float).
            return j.is_number_float() ? 0 : j.is_number_integer() ? 1 : -1;
        case ArgKind::Bool:
            return j.is_boolean() ? 0 : -1;
        case ArgKind::String:
            return j.is_string() ? 0 : -1;
        case ArgKind::Object:
        case ArgKind::Component:
            // Null is accepted for references alone, where it means no target.
            return j.is_string() || j.is_null() ? 0 : -1;
        case ArgKind::Vector2:
        case ArgKind::Vector3:
        case ArgKind::Color:
            return j.is_array() ? 0 : -1;
        case ArgKind::Record:
            return j.is_object() ? 0 : -1;
    }
    return -1;
}

std::string JsonKindsText(const Json& args) {
    std::string out;
    for (const Json& a : args) {
        if (!out.empty()) out += ", ";
        // Integers also pass is_number, so they must be tested first or they would be reported as
        // floats.
        out += a.is_number_integer() ? "int"
               : a.is_number()       ? "float"
               : a.is_boolean()      ? "bool"
               : a.is_string()       ? "string"
               : a.is_array()        ? "list"
               : a.is_object()       ? "record"
                                     : "null";
    }
    return out.empty() ? "no arguments" : out;
}

// Reads into a fresh value, so a failed read hands back its error and no half-filled Arg.
template <typename V>
Result<Arg> ReadAs(const Json& j, FieldContext& ctx) {
    V v{};
    if (auto r = FieldCodec<V>::Read(j, v, ctx); !r) return Error{r.error()};
    return Arg{std::move(v)};
}

std::string Qualified(const ClassInfo& c, std::string_view op) {
    return c.name + "." + std::string(op);
}

}  // namespace

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Int64:
            return "int64";
        case ArgKind::Double:
            return "double";
        case ArgKind::Enum:
            return "enum";
        case ArgKind::Vector2:
            return "vector2";
        case ArgKind::Vector3:
            return "vector3";
        case ArgKind::Color:
            return "color";
        case ArgKind::Component:
            return "component";
        case ArgKind::Record:
            return "record";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn about a new kind without a name.
    return "none";
}

ArgKind KindOfArg(const Arg& a) {
    // Indexed by the variant's active alternative, so the order must be that of Arg's
    // alternatives. The assertion below catches a wrong count but not a wrong order. Enum is
    // absent because enums are held as ints.
    static constexpr ArgKind kinds[] = {
        ArgKind::None,   ArgKind::Int,       ArgKind::Float,  ArgKind::Bool,    ArgKind::String,
        ArgKind::Object, ArgKind::Int64,     ArgKind::Double, ArgKind::Vector2, ArgKind::Vector3,
        ArgKind::Color,  ArgKind::Component, ArgKind::Record};
    static_assert(std::size(kinds) == std::variant_size_v<Arg>);
    return kinds[a.index()];
}

std::string KindsText(std::span<const ArgKind> kinds) {
    std::string out;
    for (ArgKind k : kinds) {
        if (!out.empty()) out += ", ";
        out += ArgKindName(k);
    }
    return out.empty() ? "no arguments" : out;
}

std::string KindsText(std::span<const Arg> args) {
    std::vector<ArgKind> kinds;
    // An enum argument shows up as "int" in this text, since KindOfArg cannot tell the two apart.
    for (const Arg& a : args) kinds.push_back(KindOfArg(a));
    return KindsText(kinds);
}

Result<Arg> ArgFromJson(ArgKind kind, const Json& j, const FieldContext& ctx,
                        const std::type_info* componentType) {
    // Works on a copy with the deferred list cleared, so the value has to be read now and the
    // caller's context keeps its own setting.
    FieldContext local = ctx;
    local.deferred = nullptr;
    switch (kind) {
        case ArgKind::None:
            return Arg{};
        case ArgKind::Int:
        case ArgKind::Enum:
            return ReadAs<int>(j, local);
        case ArgKind::Int64:
            return ReadAs<std::int64_t>(j, local);
        case ArgKind::Float:
            return ReadAs<float>(j, local);
        case ArgKind::Double:
            return ReadAs<double>(j, local);
        case ArgKind::Bool:
            return ReadAs<bool>(j, local);
        case ArgKind::String:
            return ReadAs<std::string>(j, local);
        case ArgKind::Object:
            return ReadAs<ObjectRef>(j, local);
        case ArgKind::Vector2:
            return ReadAs<Vector2>(j, local);
        case ArgKind::Vector3:
            return ReadAs<Vector3>(j, local);
        case ArgKind::Color:
            return ReadAs<Color>(j, local);
        case ArgKind::Component: {
            // Null becomes an empty reference and succeeds; a path that leads nowhere, or to an
            // object without a matching component, is an error.
            if (j.is_null()) return Arg{Ref<Component>{}};
            if (!j.is_string()) return TypeError("object path", j);
            auto go = FindByPath(local, j.get<std::string>());
            if (!go) return Error{go.error()};
            // With no type to look for, the object's first component is taken, and an object
            // without components fails below.
            Component* c = componentType
                               ? FindComponentOfType(*go, *componentType)
                               : ((*go)->components().empty() ? nullptr : (*go)->components()[0].get());
            if (!c) return Fail(j.get<std::string>() + " has no component of the argument's type");
            return Arg{Ref<Component>(c)};
        }
        case ArgKind::Record:
            if (!j.is_object()) return TypeError("an object", j);
            return Arg{RecordArg{j}};
    }
    return Arg{};
}

Json ArgToJson(const Arg& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            // These three alternatives are written by hand; the others go through the codec for
            // their own type, so a new alternative needs a codec or a branch here.
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, RecordArg>)
                return v.value;
            else if constexpr (std::is_same_v<V, Ref<Component>>) {
                // Resolved once and then tested, as the component may be gone by now; a dead
                // reference is written as null.
                const Component* c = v.Get();
                return c ? Json(PathOfComponent(c)) : Json(nullptr);
            } else
                return FieldCodec<V>::Write(v);
        },
        a);
}

// Calls with the one value a caller has at hand. An operation without parameters runs and the
// value is dropped; one with several is logged and not run. No fit is checked here, so a wrong
// kind is left to invoke, and its failure is logged rather than returned.
void OperationInfo::call(Component& c, const Arg& a) const {
    if (args.size() > 1) {
        Log::Error("registry") << c.ClassName() << "." << Signature() << " takes " << args.size()
                               << " arguments; not called with one";
        return;
    }
    if (args.empty()) {
        if (auto r = invoke(c, {}); !r)
            Log::Error("registry") << c.ClassName() << "." << name << ": " << r.error();
    } else if (auto r = invoke(c, std::span<const Arg>(&a, 1)); !r) {
        Log::Error("registry") << c.ClassName() << "." << name << ": " << r.error();
    }
}

// Returns -1 for a wrong count or any parameter that does not fit, otherwise the number of widened
// arguments. Two ints given to (float, int) score 1, and given to (int, int) they score 0.
int OperationInfo::Fit(std::span<const Arg> given) const {
    if (given.size() != args.size()) return -1;
    int widened = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int f = KindFit(args[i], KindOfArg(given[i]));
        if (f < 0) return -1;
        widened += f;
    }
    return widened;
}

std::string OperationInfo::Signature() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + std::string(ArgKindName(args[i]));
    return out + ")";
}

namespace {

// Whether some arguments, chosen position by position among the two kinds and int (widening only
// goes from int), fit both overloads at the same total cost.
bool TieExists(const OperationInfo& a, const OperationInfo& b, std::size_t i, int costA, int costB) {
    // Example: (int, float) against (float, int). Two ints cost 0+1 for the first and 1+0 for the
    // second, so a tie exists. For (int) against (float), an int costs 0 and 1 and a float fits
    // only the second, so there is none.
    if (i == a.args.size()) return costA == costB;
    for (ArgKind g : {a.args[i], b.args[i], ArgKind::Int}) {
        int fa = KindFit(a.args[i], g), fb = KindFit(b.args[i], g);
        if (fa >= 0 && fb >= 0 && TieExists(a, b, i + 1, costA + fa, costB + fb)) return true;
    }
    return false;
}

}  // namespace

// Checks a new operation against those already in the same class; on a clash the earlier one stays
// and the new one is refused. Base classes are not looked at, so a derived class may redefine an
// operation, and ties across the two are left to Resolve.
bool AdmitOverload(const ClassInfo& info, const OperationInfo& op) {
    for (const OperationInfo& other : info.operations) {
        // Equal lengths must be settled first, because TieExists indexes both lists by the same
        // position.
        if (other.name != op.name || other.args.size() != op.args.size()) continue;
        if (other.args == op.args || TieExists(op, other, 0, 0, 0)) {
            Log::Error("registry") << info.name << "." << op.Signature() << " is ambiguous with " << info.name
                                   << "." << other.Signature() << "; not registered";
            return false;
        }
    }
    return true;
}

// The nearest class wins, so a field in a derived class hides one of the same name in its base.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Ignores parameters: among several overloads this gives the first one registered in the nearest
// class that has the name.
const OperationInfo* ClassInfo::FindOperation(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& o : c->operations)
            if (o.name == n) return &o;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view n, std::span<const ArgKind> kinds) const {
    // Kinds must match exactly, with no widening, and Enum and Int count as different here.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& o : c->operations)
            if (o.name == n && std::equal(o.args.begin(), o.args.end(), kinds.begin(), kinds.end()))
                return &o;
    return nullptr;
}

std::vector<const OperationInfo*> ClassInfo::Overloads(std::string_view n) const {
    std::vector<const OperationInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& o : c->operations) {
            if (o.name != n) continue;
            bool hidden = false;
            // A base overload with the same kinds as one already collected is overridden and left
            // out. One with other kinds stays, so a derived f(int) does not hide a base f(string).
            for (const OperationInfo* seen : out) hidden = hidden || seen->args == o.args;
            if (!hidden) out.push_back(&o);
        }
    return out;
}

Resolution ClassInfo::Resolve(std::string_view n, std::span<const Arg> args) const {
    Resolution res;
    int best = -1;
    // Keeps apart a name that does not exist from one whose overloads all refuse the arguments.
    bool any = false, tie = false;
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& o : c->operations) {
            if (o.name != n) continue;
            any = true;
            int fit = o.Fit(args);
            if (fit < 0) continue;
            // A strictly better fit replaces the best and clears any tie. The base can win this
            // way: for an int, a derived f(float) costs 1 and a base f(int) costs 0. At equal cost
            // and equal kinds the derived one, met first, stays.
            if (best < 0 || fit < best) {
                best = fit;
                res.op = &o;
                tie = false;
            } else if (fit == best && o.args != res.op->args) {
                tie = true;  // only across a class and its base: one class's overloads never tie
            }
        }
    std::string given = Qualified(*this, n) + "(" + KindsText(args) + ")";
    if (!any) {
        res.status = Resolution::Status::Missing;
        res.error = Qualified(*this, n) + " does not exist";
    } else if (!res.op) {
        res.status = Resolution::Status::NoneFits;
        res.error = given + ": no overload takes these arguments";
    } else if (tie) {
        res.status = Resolution::Status::Ambiguous;
        // CallOperation takes a null op as failure, so the candidate must not be left in place.
        res.op = nullptr;
        res.error = given + ": more than one overload fits";
    } else {
        res.status = Resolution::Status::Found;
    }
    return res;
}

// Picks the overload by JSON type alone, then converts the arguments for it. The converted values
// are in out only when the status is Found; on failure it is empty.
Resolution ClassInfo::ResolveJson(std::string_view n, const Json& args, const FieldContext& ctx,
                                  std::vector<Arg>& out) const {
    Resolution res;
    out.clear();
    if (!args.is_array()) {
        res.status = Resolution::Status::NoneFits;
        res.error = Qualified(*this, n) + ": arguments must be a list, got " + DescribeJson(args);
        return res;
    }
    // Overridden base operations are already dropped from this list, so an equal cost below is a
    // real tie and needs no comparison of kinds.
    std::vector<const OperationInfo*> overloads = Overloads(n);
    std::string given = Qualified(*this, n) + "(" + JsonKindsText(args) + ")";
    if (overloads.empty()) {
        res.status = Resolution::Status::Missing;
        res.error = Qualified(*this, n) + " does not exist";
        return res;
    }
    int best = -1;
    bool tie = false;
    for (const OperationInfo* o : overloads) {
        if (o->args.size() != args.size()) continue;
        int fit = 0;
        for (std::size_t i = 0; i < o->args.size() && fit >= 0; ++i) {
            int f = JsonFit(o->args[i], args[i]);
            fit = f < 0 ? -1 : fit + f;
        }
        if (fit < 0) continue;
        if (best < 0 || fit < best) {
            best = fit;
            res.op = o;
            tie = false;
        } else if (fit == best) {
            // Lists tie as well: f(vector2) and f(vector3) both fit [1, 2] at cost 0, as the
            // length is not looked at here.
            tie = true;  // a JSON string fits a string and a path alike
        }
    }
    if (!res.op) {
        res.status = Resolution::Status::NoneFits;
        res.error = given + ": no overload takes these arguments";
        return res;
    }
    if (tie) {
        res.status = Resolution::Status::Ambiguous;
        res.op = nullptr;
        res.error = given + ": more than one overload fits";
        return res;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The choice is final by now: a value that fails to convert fails the whole call, and no
        // other overload is tried. componentTypes runs parallel to args.
        auto a = ArgFromJson(res.op->args[i], args[i], ctx, res.op->componentTypes[i]);
        if (!a) {
            res.status = Resolution::Status::NoneFits;
            res.error = Qualified(*this, res.op->Signature()) + ": argument " + std::to_string(i + 1) + ": " +
                        a.error();
            res.op = nullptr;
            // Drops the arguments converted before the failing one.
            out.clear();
            return res;
        }
        out.push_back(std::move(*a));
    }
    res.status = Resolution::Status::Found;
    return res;
}

// A class counts as its own kind, so its own name gives true.
bool ClassInfo::IsA(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == className) return true;
    return false;
}

void ReportMissingOperation(std::string_view className, std::string_view operation) {
    // Once per pair in a run: a per-frame caller must not flood the log.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    std::string key = std::string(className) + "." + std::string(operation);
    {
        // The lock covers only the set, and the line is logged after it is released. insert
        // reports whether the pair is new, so of several threads with the same pair just one logs
        // it.
        std::lock_guard lock(mutex);
        if (!reported.insert(key).second) return;
    }
    Log::Error("registry") << key << " does not exist";
}

// Each failure comes back to the caller, but logging differs: an unregistered class is not logged
// here, a missing operation is logged once per pair, and the rest are logged every time.
Result<Arg> CallOperation(Component& c, std::string_view operation, std::span<const Arg> args) {
    const ClassInfo* info = c.classInfo();
    if (!info) return Fail(c.ClassName() + " is not registered");
    Resolution res = info->Resolve(operation, args);
    if (res.status == Resolution::Status::Missing) {
        ReportMissingOperation(info->name, operation);
        return Fail(res.error);
    }
    if (!res.op) {
        Log::Error("registry") << res.error;
        return Fail(res.error);
    }
    // The arguments are passed on as given, so an int that was matched to a float parameter
    // reaches invoke still as an int.
    Result<Arg> r = res.op->invoke(c, args);
    if (!r) Log::Error("registry") << info->name << "." << res.op->Signature() << ": " << r.error();
    return r;
}

Result<Arg> CallOperation(Component& c, std::string_view operation, std::initializer_list<Arg> args) {
    return CallOperation(c, operation, std::span<const Arg>(args.begin(), args.size()));
}

Json Registry::InstanceJson(const Component* c) {
    return c ? Json(PathOfComponent(c)) : Json(nullptr);
}

// Gives back an entry with only name and type set; the caller fills in the rest. Registering a
// name again reuses the same ClassInfo object, so pointers to it held elsewhere keep pointing at
// the current entry.
ClassInfo& Registry::Emplace(const std::string& name, const std::type_info& type) {
    auto it = classes_.find(name);
    if (it == classes_.end()) it = classes_.emplace(name, std::make_unique<ClassInfo>()).first;
    ClassInfo& info = *it->second;
    // Another type taking over the name (a test's stand-in) does not inherit the statics the first kept
    // under it: they point at the first type's singletons.
    if (info.type != std::type_index(typeid(void)) && info.type != std::type_index(type)) {
        // The dot keeps the match to this one class: clearing "Door" must not take
        // "DoorBell.count" with it. This has to run before the entry is reset below, since the
        // reset wipes the old type it compares with.
        const std::string prefix = name + ".";
        for (auto s = statics_.begin(); s != statics_.end();)
            s = s->first.rfind(prefix, 0) == 0 ? statics_.erase(s) : std::next(s);
    }
    // Registering again (a second test world, say) starts the class afresh rather than doubling it.
    info = ClassInfo{};
    info.name = name;
    info.type = type;
    byType_[std::type_index(type)] = &info;
    return info;
}

const ClassInfo* Registry::Find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

// Keys have the form "Class.field". The pointer goes stale when Emplace gives the class name to
// another type, as that erases the entry.
const StaticFieldInfo* Registry::FindStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<const ClassInfo*> Registry::Classes() const {
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : classes_) out.push_back(info.get());
    return out;
}

std::vector<const StaticFieldInfo*> Registry::Statics() const {
    std::vector<const StaticFieldInfo*> out;
    for (const auto& [name, info] : statics_) out.push_back(&info);
    return out;
}

}  // namespace engine
