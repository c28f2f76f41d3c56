#pragma once
// How a field's value is written to and read from JSON, for scene documents and the driver. Each type
// has one codec; a wrong type is an error that says what was expected and what came.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/Result.h"
#include "engine/json/Record.h"

namespace engine {

class GameObject;

// Where references resolve while values are read. Loading a document defers references until the
// whole tree exists; the driver resolves them at once.
struct FieldContext {
    std::function<GameObject*(const std::string& path)> findObject;
    std::vector<std::function<Result<void>()>>* deferred = nullptr;
    std::string assetsPrefix;
};

// "got \"yes\"" / "got 3" / "got an object": the tail of a type error.
std::string DescribeJson(const nlohmann::json& j);
Error TypeError(const char* expected, const nlohmann::json& got);
// Resolves a path through the context; an error when nothing is there.
Result<GameObject*> FindByPath(const FieldContext& ctx, const std::string& path);
// Component of the given C++ type on an object; null when none.
Component* FindComponentOfType(GameObject* go, const std::type_info& type);

template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static nlohmann::json Write(bool v) { return v; }
    static Result<void> Read(const nlohmann::json& j, bool& v, FieldContext&) {
        if (!j.is_boolean()) return TypeError("bool", j);
        v = j.get<bool>();
        return Ok();
    }
};

// "3000000000 is out of range for int (-2147483648..2147483647)": a number of the right kind that the
// field cannot hold is an error too, never a wrapped or infinite value.
Error RangeError(const nlohmann::json& got, const char* type, const std::string& range);

// Reads an integer of type I; a whole-valued float (3.0, from a tool that only knows doubles) counts.
template <typename I>
Result<void> ReadIntegerField(const nlohmann::json& j, I& v, const char* type) {
    const std::string range = std::to_string(+std::numeric_limits<I>::min()) + ".." +
                              std::to_string(+std::numeric_limits<I>::max());
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return TypeError(type, j);
        // The bounds as doubles: min is exact (a power of two), max + 1 is exact too.
        const double lo = static_cast<double>(std::numeric_limits<I>::min());
        const double hiExclusive = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
        if (d < lo || d >= hiExclusive) return RangeError(j, type, range);
        v = static_cast<I>(d);
        return Ok();
    }
    if (!j.is_number_integer()) return TypeError(type, j);
    I read{};
    if (!json_detail::ReadInteger(j, read, std::string())) return RangeError(j, type, range);
    v = read;
    return Ok();
}

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "int"; }
    static nlohmann::json Write(T v) { return v; }
    static Result<void> Read(const nlohmann::json& j, T& v, FieldContext&) {
        return ReadIntegerField(j, v, "int");
    }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "float"; }
    static nlohmann::json Write(T v) { return v; }
    static Result<void> Read(const nlohmann::json& j, T& v, FieldContext&) {
        if (!j.is_number()) return TypeError("float", j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return RangeError(j, "float", "finite, at most " + std::to_string(std::numeric_limits<T>::max()));
        v = static_cast<T>(d);
        return Ok();
    }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {  // enumerations are integers
    static std::string TypeName() { return "enum"; }
    static nlohmann::json Write(T v) { return static_cast<long long>(v); }
    static Result<void> Read(const nlohmann::json& j, T& v, FieldContext&) {
        std::underlying_type_t<T> raw{};
        if (auto r = ReadIntegerField(j, raw, "int (enumeration)"); !r) return r;
        v = static_cast<T>(raw);
        return Ok();
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static nlohmann::json Write(const std::string& v) { return v; }
    static Result<void> Read(const nlohmann::json& j, std::string& v, FieldContext&) {
        if (!j.is_string()) return TypeError("string", j);
        v = j.get<std::string>();
        return Ok();
    }
};

Result<void> ReadFloats(const nlohmann::json& j, float* out, int n, const char* what);

template <>
struct FieldCodec<Vector2> {
    static std::string TypeName() { return "vector2"; }
    static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
    static Result<void> Read(const nlohmann::json& j, Vector2& v, FieldContext&) {
        return ReadFloats(j, &v.x, 2, "[x, y]");
    }
};

template <>
struct FieldCodec<Vector3> {
    static std::string TypeName() { return "vector3"; }
    static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
    static Result<void> Read(const nlohmann::json& j, Vector3& v, FieldContext&) {
        return ReadFloats(j, &v.x, 3, "[x, y, z]");
    }
};

template <>
struct FieldCodec<Quaternion> {  // written as Euler degrees, the way people think of rotations
    static std::string TypeName() { return "rotation"; }
    static nlohmann::json Write(Quaternion q) {
        Vector3 e = q.EulerAngles();
        return {e.x, e.y, e.z};
    }
    static Result<void> Read(const nlohmann::json& j, Quaternion& q, FieldContext&) {
        Vector3 e;
        if (auto r = ReadFloats(j, &e.x, 3, "[x, y, z] degrees"); !r) return r;
        q = Quaternion::Euler(e);
        return Ok();
    }
};

// "theme:Name": the theme's colour of that name; an error naming the theme's file when it has none.
Result<void> ReadThemeColor(const std::string& text, Color& c);

template <>
struct FieldCodec<Color> {  // [r, g, b] or [r, g, b, a], 0..1, or a theme colour "theme:Primary"
    static std::string TypeName() { return "color"; }
    static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Result<void> Read(const nlohmann::json& j, Color& c, FieldContext&) {
        if (j.is_string()) return ReadThemeColor(j.get<std::string>(), c);
        if (j.is_array() && j.size() == 3) {
            c.a = 1;
            return ReadFloats(j, &c.r, 3, "[r, g, b, a]");
        }
        return ReadFloats(j, &c.r, 4, "[r, g, b, a]");
    }
};

template <>
struct FieldCodec<AssetRef> {
    static std::string TypeName() { return "asset"; }
    static nlohmann::json Write(const AssetRef& a) {
        return a.uri.empty() ? nlohmann::json(nullptr) : nlohmann::json(a.uri);
    }
    static Result<void> Read(const nlohmann::json& j, AssetRef& a, FieldContext&) {
        if (j.is_null()) return a.uri.clear(), Ok();
        if (!j.is_string()) return TypeError("asset URI", j);
        a.uri = j.get<std::string>();
        return Ok();
    }
};

std::string PathOf(const GameObject* go);
std::string PathOfComponent(const Component* c);  // its object's path

template <>
struct FieldCodec<ObjectRef> {
    static std::string TypeName() { return "object"; }
    static nlohmann::json Write(const ObjectRef& r) {
        GameObject* go = r.Get();
        return go ? nlohmann::json(PathOf(go)) : nlohmann::json(nullptr);
    }
    static Result<void> Read(const nlohmann::json& j, ObjectRef& r, FieldContext& ctx);
};

template <typename T>
struct FieldCodec<Ref<T>> {  // the component of that type on the object at the path
    static std::string TypeName() { return "component"; }
    static nlohmann::json Write(const Ref<T>& r) {
        const Component* c = ResolveComponent(r.handle());
        return c ? nlohmann::json(PathOfComponent(c)) : nlohmann::json(nullptr);
    }
    static Result<void> Read(const nlohmann::json& j, Ref<T>& r, FieldContext& ctx) {
        if (j.is_null()) return r = Ref<T>{}, Ok();
        if (!j.is_string()) return TypeError("object path", j);
        std::string path = j.get<std::string>();
        auto resolve = [&r, path, &ctx]() -> Result<void> {
            auto go = FindByPath(ctx, path);
            if (!go) return Error{go.error()};
            Component* c = FindComponentOfType(*go, typeid(T));
            if (!c) return Fail(path + " has no component of the referenced type");
            r = Ref<T>(static_cast<T*>(c));
            return Ok();
        };
        if (ctx.deferred) {
            ctx.deferred->push_back(resolve);
            return Ok();
        }
        return resolve();
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "list of " + FieldCodec<T>::TypeName(); }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
    static Result<void> Read(const nlohmann::json& j, std::vector<T>& v, FieldContext& ctx) {
        if (!j.is_array()) return TypeError("list", j);
        // References resolve later into the list's elements, so the list must not move after this.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (auto r = FieldCodec<T>::Read(j[i], v[i], ctx); !r)
                return Fail("[" + std::to_string(i) + "]: " + r.error());
        }
        return Ok();
    }
};

// Plain records (a static Fields() list) as JSON objects, with the record rules: absent keys keep
// their defaults, a wrong type fails the whole value and names the key.
template <typename T>
struct FieldCodec<T, std::enable_if_t<Record<T>>> {
    static std::string TypeName() { return "record"; }
    static nlohmann::json Write(const T& v) { return nlohmann::json::parse(RecordToText(v)); }
    static Result<void> Read(const nlohmann::json& j, T& v, FieldContext&) {
        if (!j.is_object()) return TypeError("an object", j);
        T copy = v;
        if (auto r = ValueFromJson(j, copy, std::string()); !r) return r;
        v = std::move(copy);
        return Ok();
    }
};

}  // namespace engine
