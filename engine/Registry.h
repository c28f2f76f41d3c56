#pragma once
// The one table of component classes: exact names, factories, fields and operations. Scene documents,
// Invoke, tween callbacks, button bindings and the driver all read it; none keeps a list of its own.
//
//   void CoinSpinner::Register(engine::Registry& r) {
//       r.Class<CoinSpinner>("CoinSpinner")
//           .Field("value", &CoinSpinner::value)
//           .Operation("Collect", &CoinSpinner::Collect);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"
#include "engine/GameObject.h"
#include "engine/Result.h"

namespace engine {

using Json = nlohmann::json;

// The argument of an operation: none, or one int/float/bool/string/object.
enum class ArgKind { None, Int, Float, Bool, String, Object };
using Arg = std::variant<std::monostate, int, float, bool, std::string, ObjectRef>;
const char* ArgKindName(ArgKind k);
// Reads an argument given as JSON (driver, button bindings); objects are given as paths.
Result<Arg> ArgFromJson(ArgKind kind, const Json& j, const FieldContext& ctx);

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Json(const Component&)> get;
    std::function<Result<void>(Component&, const Json&, FieldContext&)> set;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct StaticFieldInfo {
    std::string name;  // "Class.field"
    std::string typeName;
    std::function<Json()> get;
    std::function<Result<void>(const Json&, FieldContext&)> set;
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
    const OperationInfo* FindOperation(std::string_view n) const;
    bool IsA(std::string_view className) const;
};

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
        f.get = [member](const Component& c) { return FieldCodec<V>::Write(static_cast<const T&>(c).*member); };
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
        f.get = [getter](const Component& c) { return FieldCodec<Plain>::Write((static_cast<const T&>(c).*getter)()); };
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

    template <typename R, typename C>
    ClassBuilder& Operation(std::string name, R (C::*fn)()) {
        return Add(std::move(name), ArgKind::None, [fn](Component& c, const Arg&) {
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*fn)();
            else
                Finish(c, (static_cast<T&>(c).*fn)());
        });
    }
    template <typename R, typename C, typename A>
    ClassBuilder& Operation(std::string name, R (C::*fn)(A)) {
        using P = std::decay_t<A>;
        return Add(std::move(name), KindOf<P>(), [fn](Component& c, const Arg& a) {
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*fn)(Unpack<P>(a));
            else
                Finish(c, (static_cast<T&>(c).*fn)(Unpack<P>(a)));
        });
    }
    // An operation implemented by a callable taking (T&) or (T&, A).
    template <typename F>
    ClassBuilder& Callable(std::string name, ArgKind kind, F fn) {
        return Add(std::move(name), kind, [fn](Component& c, const Arg& a) { fn(static_cast<T&>(c), a); });
    }

private:
    template <typename P>
    static constexpr ArgKind KindOf() {
        if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
        else if constexpr (std::is_integral_v<P>) return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<P>) return ArgKind::Float;
        else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) return ArgKind::String;
        else if constexpr (std::is_same_v<P, GameObject*> || std::is_same_v<P, ObjectRef>) return ArgKind::Object;
        else static_assert(sizeof(P) == 0, "operations take no argument or one int/float/bool/string/object");
    }
    template <typename P>
    static P Unpack(const Arg& a) {
        if constexpr (std::is_same_v<P, bool>) return std::holds_alternative<bool>(a) ? std::get<bool>(a) : false;
        else if constexpr (std::is_integral_v<P>) return std::holds_alternative<int>(a) ? P(std::get<int>(a)) : P{};
        else if constexpr (std::is_floating_point_v<P>) return std::holds_alternative<float>(a) ? P(std::get<float>(a)) : P{};
        else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>)
            return std::holds_alternative<std::string>(a) ? P(std::get<std::string>(a)) : P{};
        else if constexpr (std::is_same_v<P, GameObject*>)
            return std::holds_alternative<ObjectRef>(a) ? std::get<ObjectRef>(a).Get() : nullptr;
        else return std::holds_alternative<ObjectRef>(a) ? std::get<ObjectRef>(a) : ObjectRef{};
    }
    template <typename R>
    static void Finish(Component& c, R&& result) {
        if constexpr (std::is_same_v<std::decay_t<R>, Coroutine>) {
            static_cast<Behaviour&>(c).StartCoroutine(std::move(result));
        }
    }
    template <typename F>
    ClassBuilder& Add(std::string name, ArgKind kind, F call) {
        info_.operations.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }

    Registry& r_;
    ClassInfo& info_;
};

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

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(const std::type_info& type) const;
    const StaticFieldInfo* FindStatic(std::string_view name) const;
    std::vector<const ClassInfo*> Classes() const;


private:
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

}  // namespace engine
