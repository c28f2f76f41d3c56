#pragma once
// The one table of component classes: exact names, factories, fields and operations. Scene documents,
// Invoke, tween callbacks, button bindings and the driver all read it; none keeps a list of its own.
//
//   void CoinSpinner::Register(engine::Registry& r) {
//       r.Class<CoinSpinner>("CoinSpinner")
//           .Field("value", &CoinSpinner::value)
//           .Operation("Collect", &CoinSpinner::Collect)
//           .Operation("MoveTo", &CoinSpinner::MoveTo);  // void MoveTo(float x, float y)
//   }
//
// Operations take any number of arguments and may share a name (overloads). A call by name picks the
// overload whose count and kinds fit the arguments given: exact kinds first, then int widened to
// float/double, nothing else. Two overloads that some arguments would fit equally well are refused
// when registered, so a call never has to guess.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Coroutine.h"
#include "engine/FieldCodec.h"
#include "engine/GameObject.h"
#include "engine/Result.h"

namespace engine {

using Json = nlohmann::json;

// The kinds an operation's arguments and result may have. Enumerations travel as ints (an int argument
// fits an enumeration parameter exactly); records travel as their JSON form.
enum class ArgKind {
    None,
    Int,
    Float,
    Bool,
    String,
    Object,
    Int64,
    Double,
    Enum,
    Vector2,
    Vector3,
    Color,
    Component,
    Record
};
struct RecordArg {
    Json value;
    bool operator==(const RecordArg&) const = default;
};
using Arg = std::variant<std::monostate, int, float, bool, std::string, ObjectRef, std::int64_t, double,
                         Vector2, Vector3, Color, Ref<Component>, RecordArg>;
const char* ArgKindName(ArgKind k);
ArgKind KindOfArg(const Arg& a);  // Int for an enumeration's value
// "int, float" for a list of arguments; "no arguments" for none.
std::string KindsText(std::span<const ArgKind> kinds);
std::string KindsText(std::span<const Arg> args);
// Reads an argument given as JSON (driver, button bindings); objects and components are given as paths.
// componentType names the component a Component argument must be (null: any component on the object).
Result<Arg> ArgFromJson(ArgKind kind, const Json& j, const FieldContext& ctx,
                        const std::type_info* componentType = nullptr);
Json ArgToJson(const Arg& a);  // null for none

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Json(const Component&)> get;
    std::function<Result<void>(Component&, const Json&, FieldContext&)> set;
};

struct OperationInfo {
    std::string name;
    std::vector<ArgKind> args;
    std::vector<const std::type_info*> componentTypes;  // per argument; set for Component arguments
    ArgKind arg = ArgKind::None;  // the one argument's kind (None for no argument or several)
    ArgKind result = ArgKind::None;
    // Runs the operation with arguments that fit (see Fit); a record argument that does not read is an error.
    std::function<Result<Arg>(Component&, std::span<const Arg>)> invoke;

    // The zero/one-argument form used by delayed calls, tween callbacks and buttons. An operation of
    // more arguments is not run from here: one error line instead.
    void call(Component& c, const Arg& a) const;
    // How well the arguments fit: -1 not at all, else the number of int→float/double widenings.
    int Fit(std::span<const Arg> given) const;
    std::string Signature() const;  // "MoveToObj(float, float)"
};

struct StaticFieldInfo {
    std::string name;  // "Class.field"
    std::string typeName;
    std::function<Json()> get;
    std::function<Result<void>(const Json&, FieldContext&)> set;  // empty: read only
};

// What a call by name found.
struct Resolution {
    enum class Status { Found, Missing, NoneFits, Ambiguous } status = Status::Missing;
    const OperationInfo* op = nullptr;
    std::string error;  // "GameManager.Foo(int, string): ..." unless found
};

struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // empty: abstract
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    unsigned hooks = 0;
    std::type_index type = typeid(void);

    const FieldInfo* FindField(std::string_view n) const;
    // The first operation of that name, whatever its arguments.
    const OperationInfo* FindOperation(std::string_view n) const;
    // The overload of that name taking exactly these kinds.
    const OperationInfo* FindOperation(std::string_view n, std::span<const ArgKind> kinds) const;
    // Every overload of that name, this class's first; a base's overload of the same kinds is hidden.
    std::vector<const OperationInfo*> Overloads(std::string_view n) const;
    Resolution Resolve(std::string_view n, std::span<const Arg> args) const;
    // Picks the overload for arguments given as JSON and reads them into out.
    Resolution ResolveJson(std::string_view n, const Json& args, const FieldContext& ctx,
                           std::vector<Arg>& out) const;
    bool IsA(std::string_view className) const;
};

// Calls an operation by name with the overload that fits. A missing operation is one error line per
// class and operation in a run; arguments no overload takes are an error line each time.
Result<Arg> CallOperation(Component& c, std::string_view operation, std::span<const Arg> args);
Result<Arg> CallOperation(Component& c, std::string_view operation, std::initializer_list<Arg> args);
// Logs "Class.Operation does not exist" the first time for that pair; later times stay quiet.
void ReportMissingOperation(std::string_view className, std::string_view operation);

namespace detail {

template <typename P>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};

template <typename P>
constexpr bool IsComponentPointer() {
    if constexpr (std::is_pointer_v<P>)
        return std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<P>>>;
    else
        return false;
}

template <typename P>
constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<P, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_enum_v<P>)
        return ArgKind::Enum;
    else if constexpr (std::is_integral_v<P>)
        return sizeof(P) > sizeof(int) ? ArgKind::Int64 : ArgKind::Int;
    else if constexpr (std::is_same_v<P, float>)
        return ArgKind::Float;
    else if constexpr (std::is_floating_point_v<P>)
        return ArgKind::Double;
    else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<P, GameObject*> || std::is_same_v<P, ObjectRef>)
        return ArgKind::Object;
    else if constexpr (std::is_same_v<P, Vector2>)
        return ArgKind::Vector2;
    else if constexpr (std::is_same_v<P, Vector3>)
        return ArgKind::Vector3;
    else if constexpr (std::is_same_v<P, Color>)
        return ArgKind::Color;
    else if constexpr (IsRef<P>::value || IsComponentPointer<P>())
        return ArgKind::Component;
    else if constexpr (Record<P>)
        return ArgKind::Record;
    else
        return ArgKind::None;
}
template <typename P>
constexpr bool HasKind() {
    return KindOf<P>() != ArgKind::None;
}

template <typename P>
const std::type_info* ComponentTypeOf() {
    if constexpr (IsRef<P>::value)
        return &typeid(typename IsRef<P>::Target);
    else if constexpr (IsComponentPointer<P>())
        return &typeid(std::remove_cv_t<std::remove_pointer_t<P>>);
    else
        return nullptr;
}

// Reads one argument into the parameter's type; Fit has checked the kinds, so a mismatch here means a
// zero/one-argument caller passed something else, and the parameter keeps its default as it always has.
template <typename P>
Result<void> Take(const Arg& a, P& out) {
    if constexpr (std::is_same_v<P, bool>) {
        if (auto* v = std::get_if<bool>(&a)) out = *v;
    } else if constexpr (std::is_enum_v<P>) {
        if (auto* v = std::get_if<int>(&a)) out = static_cast<P>(*v);
    } else if constexpr (std::is_integral_v<P>) {
        if (auto* v = std::get_if<int>(&a))
            out = static_cast<P>(*v);
        else if (auto* w = std::get_if<std::int64_t>(&a))
            out = static_cast<P>(*w);
    } else if constexpr (std::is_floating_point_v<P>) {
        if (auto* f = std::get_if<float>(&a))
            out = static_cast<P>(*f);
        else if (auto* d = std::get_if<double>(&a))
            out = static_cast<P>(*d);
        else if (auto* i = std::get_if<int>(&a))
            out = static_cast<P>(*i);
    } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
        if (auto* v = std::get_if<std::string>(&a)) out = P(*v);
    } else if constexpr (std::is_same_v<P, GameObject*>) {
        if (auto* v = std::get_if<ObjectRef>(&a)) out = v->Get();
    } else if constexpr (std::is_same_v<P, ObjectRef>) {
        if (auto* v = std::get_if<ObjectRef>(&a)) out = *v;
    } else if constexpr (std::is_same_v<P, Vector2> || std::is_same_v<P, Vector3> ||
                         std::is_same_v<P, Color>) {
        if (auto* v = std::get_if<P>(&a)) out = *v;
    } else if constexpr (IsRef<P>::value) {
        using U = typename IsRef<P>::Target;
        if (auto* v = std::get_if<Ref<Component>>(&a)) out = P(dynamic_cast<U*>(v->Get()));
    } else if constexpr (IsComponentPointer<P>()) {
        using U = std::remove_pointer_t<P>;
        if (auto* v = std::get_if<Ref<Component>>(&a)) out = dynamic_cast<U*>(v->Get());
    } else if constexpr (Record<P>) {
        if (auto* v = std::get_if<RecordArg>(&a)) {
            FieldContext ctx;
            return FieldCodec<P>::Read(v->value, out, ctx);
        }
    }
    return Ok();
}

template <typename R>
Arg ToArg(Component& c, R&& result) {
    using P = std::decay_t<R>;
    if constexpr (std::is_same_v<P, Coroutine>) {
        static_cast<Behaviour&>(c).StartCoroutine(std::forward<R>(result));
        return Arg{};
    } else if constexpr (std::is_same_v<P, bool>)
        return Arg{result};
    else if constexpr (std::is_enum_v<P>)
        return Arg{static_cast<int>(result)};
    else if constexpr (std::is_integral_v<P>) {
        if constexpr (sizeof(P) > sizeof(int))
            return Arg{static_cast<std::int64_t>(result)};
        else
            return Arg{static_cast<int>(result)};
    } else if constexpr (std::is_same_v<P, float> || std::is_same_v<P, double>)
        return Arg{result};
    else if constexpr (std::is_same_v<P, std::string>)
        return Arg{std::string(result)};
    else if constexpr (std::is_same_v<P, GameObject*>)
        return Arg{ObjectRef(result)};
    else if constexpr (std::is_same_v<P, ObjectRef> || std::is_same_v<P, Vector2> ||
                       std::is_same_v<P, Vector3> || std::is_same_v<P, Color>)
        return Arg{P(result)};
    else if constexpr (IsRef<P>::value)
        return Arg{Ref<Component>(result.Get())};
    else if constexpr (IsComponentPointer<P>())
        return Arg{Ref<Component>(result)};
    else if constexpr (Record<P>)
        return Arg{RecordArg{FieldCodec<P>::Write(result)}};
    else
        return Arg{};  // results of other types are not reported by name
}

template <typename R>
constexpr ArgKind ResultKind() {
    using P = std::decay_t<R>;
    if constexpr (std::is_void_v<R> || std::is_same_v<P, Coroutine>)
        return ArgKind::None;
    else
        return KindOf<P>() == ArgKind::Enum ? ArgKind::Int : KindOf<P>();
}

}  // namespace detail

class Registry;

template <typename T>
class ClassBuilder {
public:
    ClassBuilder(Registry& r, ClassInfo& info) : r_(r), info_(info) {}

    template <typename Base>
    ClassBuilder& Base();

    template <typename V, typename C>
    ClassBuilder& Field(std::string name, V C::*member, void (T::*onChanged)() = nullptr) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::TypeName();
        f.get = [member](const Component& c) {
            return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
        };
        f.set = [member, onChanged](Component& c, const Json& j, FieldContext& ctx) -> Result<void> {
            T& self = static_cast<T&>(c);
            if (ctx.deferred) {
                // A document load: references resolve later into the member itself, and a failed
                // load throws the whole object away, so reading in place is safe.
                if (auto r = FieldCodec<V>::Read(j, self.*member, ctx); !r) return r;
            } else {
                V value = self.*member;  // all or nothing
                if (auto r = FieldCodec<V>::Read(j, value, ctx); !r) return r;
                self.*member = std::move(value);
            }
            if (onChanged) (self.*onChanged)();
            return Ok();
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (for values kept elsewhere, like a widget's text).
    template <typename V>
    ClassBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Plain = std::decay_t<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<Plain>::TypeName();
        f.get = [getter](const Component& c) {
            return FieldCodec<Plain>::Write((static_cast<const T&>(c).*getter)());
        };
        f.set = [getter, setter](Component& c, const Json& j, FieldContext& ctx) -> Result<void> {
            T& self = static_cast<T&>(c);
            Plain value = (self.*getter)();
            if (auto r = FieldCodec<Plain>::Read(j, value, ctx); !r) return r;
            (self.*setter)(std::move(value));
            return Ok();
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A member function of any number of arguments of the registered kinds; its result is returned by
    // name (a coroutine is started instead).
    template <typename R, typename C, typename... A>
    ClassBuilder& Operation(std::string name, R (C::*fn)(A...)) {
        return Bind<R, std::decay_t<A>...>(std::move(name),
                                           [fn](T& self, auto&... a) -> R { return (self.*fn)(a...); });
    }
    template <typename R, typename C, typename... A>
    ClassBuilder& Operation(std::string name, R (C::*fn)(A...) const) {
        return Bind<R, std::decay_t<A>...>(std::move(name),
                                           [fn](T& self, auto&... a) -> R { return (self.*fn)(a...); });
    }
    // An operation implemented by a callable taking (T&, const Arg&): no argument or one of that kind.
    template <typename F>
    ClassBuilder& Callable(std::string name, ArgKind kind, F fn) {
        OperationInfo op;
        op.name = std::move(name);
        if (kind != ArgKind::None) op.args = {kind};
        op.componentTypes.resize(op.args.size(), nullptr);
        op.invoke = [fn](Component& c, std::span<const Arg> a) -> Result<Arg> {
            fn(static_cast<T&>(c), a.empty() ? Arg{} : a[0]);
            return Arg{};
        };
        return Add(std::move(op));
    }
    // An operation implemented by a callable taking (T&, std::span<const Arg>) with these kinds; it
    // returns its result as an Arg (or nothing).
    template <typename F>
    ClassBuilder& CallableWith(std::string name, std::vector<ArgKind> kinds, F fn) {
        OperationInfo op;
        op.name = std::move(name);
        op.args = std::move(kinds);
        op.componentTypes.resize(op.args.size(), nullptr);
        op.invoke = [fn](Component& c, std::span<const Arg> a) -> Result<Arg> {
            if constexpr (std::is_void_v<decltype(fn(static_cast<T&>(c), a))>) {
                fn(static_cast<T&>(c), a);
                return Arg{};
            } else {
                return Arg(fn(static_cast<T&>(c), a));
            }
        };
        return Add(std::move(op));
    }

private:
    template <typename R, typename... P, typename F>
    ClassBuilder& Bind(std::string name, F f) {
        static_assert((detail::HasKind<P>() && ...),
                      "an operation's arguments are ints, floats, doubles, bools, strings, enumerations, "
                      "vectors, colours, object or component references, or records");
        OperationInfo op;
        op.name = std::move(name);
        op.args = {detail::KindOf<P>()...};
        op.componentTypes = {detail::ComponentTypeOf<P>()...};
        op.result = detail::ResultKind<R>();
        op.invoke = [f](Component& c, std::span<const Arg> a) -> Result<Arg> {
            return Apply<R, P...>(f, static_cast<T&>(c), a, std::index_sequence_for<P...>{});
        };
        return Add(std::move(op));
    }
    template <typename R, typename... P, typename F, std::size_t... I>
    static Result<Arg> Apply(const F& f, T& self, std::span<const Arg> a, std::index_sequence<I...>) {
        std::tuple<P...> values{};
        std::string error;
        auto take = [&](std::size_t i, auto& out) {
            if (i >= a.size()) return true;
            Result<void> r = detail::Take(a[i], out);
            if (!r) error = "argument " + std::to_string(i + 1) + ": " + r.error();
            return r.ok();
        };
        if (!(take(I, std::get<I>(values)) && ...)) return Fail(error);
        (void)take;
        if constexpr (std::is_void_v<R>) {
            f(self, std::get<I>(values)...);
            return Arg{};
        } else {
            return detail::ToArg(static_cast<Component&>(self), f(self, std::get<I>(values)...));
        }
    }
    ClassBuilder& Add(OperationInfo op);

    Registry& r_;
    ClassInfo& info_;
};

// Whether an overload may join those already registered under its name: not when it takes the same
// kinds as one of them, nor when some arguments would fit both equally well. A refusal is an error line.
bool AdmitOverload(const ClassInfo& info, const OperationInfo& op);

class Registry {
public:
    template <typename T>
    ClassBuilder<T> Class(std::string name) {
        ClassInfo& info = Emplace(name, typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = HooksOf<T>();
        return ClassBuilder<T>(*this, info);
    }

    template <typename V>
    void Static(std::string name, V* variable) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::TypeName();
        f.get = [variable] { return FieldCodec<V>::Write(*variable); };
        f.set = [variable](const Json& j, FieldContext& ctx) -> Result<void> {
            V value = *variable;
            if (auto r = FieldCodec<V>::Read(j, value, ctx); !r) return r;
            *variable = std::move(value);
            return Ok();
        };
        statics_[f.name] = std::move(f);
    }
    // A singleton kept as a plain pointer: read and written as the path of its object.
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void Static(std::string name, T** variable) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.typeName = "component";
        f.get = [variable] { return InstanceJson(*variable); };
        f.set = [variable](const Json& j, FieldContext& ctx) -> Result<void> {
            Ref<T> ref;
            if (auto r = FieldCodec<Ref<T>>::Read(j, ref, ctx); !r) return r;
            *variable = ref.Get();
            return Ok();
        };
        statics_[f.name] = std::move(f);
    }
    // A singleton reached through a function: read only.
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void Static(std::string name, T* (*getter)()) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.typeName = "component";
        f.get = [getter] { return InstanceJson(getter()); };
        statics_[f.name] = std::move(f);
    }

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(const std::type_info& type) const;
    const StaticFieldInfo* FindStatic(std::string_view name) const;
    std::vector<const ClassInfo*> Classes() const;
    std::vector<const StaticFieldInfo*> Statics() const;

private:
    static Json InstanceJson(const Component* c);
    ClassInfo& Emplace(const std::string& name, const std::type_info& type);
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
    std::map<std::type_index, ClassInfo*> byType_;
    std::map<std::string, StaticFieldInfo, std::less<>> statics_;
};

template <typename T>
template <typename B>
ClassBuilder<T>& ClassBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = r_.Find(typeid(B));
    return *this;
}

template <typename T>
ClassBuilder<T>& ClassBuilder<T>::Add(OperationInfo op) {
    op.arg = op.args.size() == 1 ? op.args[0] : ArgKind::None;
    if (AdmitOverload(info_, op)) info_.operations.push_back(std::move(op));
    return *this;
}

}  // namespace engine
