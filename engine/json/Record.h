#pragma once
// Plain records as JSON. A record names its fields once, in a static Fields() list:
//
//   struct Foo {
//       int a = 1;
//       std::string b;
//       static constexpr auto Fields() { return std::tuple{engine::Field("a", &Foo::a), engine::Field("b",
//       &Foo::b)}; }
//   };
//
// and everything here (and any other format that wants the same member list) walks that list.
//
// The JSON form: one object per record, keys equal to the field names (case-sensitive) in declaration
// order; nested records as objects; std::vector as arrays; enumerations as their integer value; floats
// as numbers; bool as true/false; std::string as strings.
// std::optional<T>: an absent value is written as the empty value of T ("" / [] / 0 / {}), so that a reader
// that knows nothing of absence still reads an empty value; JSON null reads back as absent, anything else
// as a present value.
//
// Reading: a key missing from the document leaves the field at the record's default; unknown keys are
// ignored; a present key of the wrong type is an error naming the key path
// ("mAdData.interstitial[2].id: expected int, got string"). Such an error fails the whole document and the
// target record is left untouched: a half-applied record would mix two versions of the data.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "engine/json/Depth.h"
#include "engine/json/RecordText.h"

namespace engine {

template <typename C, typename M>
struct RecordField {
    using Class = C;
    using Type = M;
    const char* name;
    M C::*member;
};

template <typename C, typename M>
constexpr RecordField<C, M> Field(const char* name, M C::*member) {
    return {name, member};
}

template <typename T>
concept Record = requires {
    T::Fields();
};

// Calls f(field) for every field of T, in declaration order.
template <Record T, typename F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, T::Fields());
}

namespace json_detail {

using text_detail::IsOptional;
using text_detail::IsVector;

template <typename Json>
const char* KindName(const Json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "int";
        case nlohmann::json::value_t::number_float:
            return "float";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "array";
        case nlohmann::json::value_t::object:
            return "object";
        default:
            return "binary";
    }
}

template <typename Json>
Error WrongType(const std::string& path, const char* expected, const Json& j) {
    return Fail(path + ": expected " + expected + ", got " + KindName(j));
}

inline std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

template <typename I, typename Json>
Result<void> ReadInteger(const Json& j, I& out, const std::string& path) {
    if (!j.is_number_integer()) return WrongType(path, "int", j);
    if (j.is_number_unsigned()) {
        const auto v = j.template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return Fail(path + ": " + std::to_string(v) + " is out of range");
        out = static_cast<I>(v);
        return Ok();
    }
    const auto v = j.template get<std::int64_t>();
    if constexpr (std::is_signed_v<I>) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
            return Fail(path + ": " + std::to_string(v) + " is out of range");
    } else {
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max())
            return Fail(path + ": " + std::to_string(v) + " is out of range");
    }
    out = static_cast<I>(v);
    return Ok();
}

}  // namespace json_detail

// One value of a field type to JSON; public so that other field tables (the component registry) can
// reuse the same rules for plain-record fields.
template <typename T>
nlohmann::ordered_json ValueToJson(const T& v) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (IsOptional<T>::value) {
        return v ? ValueToJson(*v) : ValueToJson(typename T::value_type{});
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& e : v) a.push_back(ValueToJson(e));
        return a;
    } else {
        static_assert(Record<T>, "field type has no JSON form");
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        ForEachField<T>([&](const auto& f) { o[f.name] = ValueToJson(v.*(f.member)); });
        return o;
    }
}

// Reads one value into out. On error out may be partly written; RecordFromJson works on a copy.
template <typename T, typename Json>
Result<void> ValueFromJson(const Json& j, T& out, const std::string& path) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return WrongType(path, "bool", j);
        out = j.template get<bool>();
        return Ok();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (auto r = ReadInteger(j, raw, path); !r) return r;
        out = static_cast<T>(raw);
        return Ok();
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return WrongType(path, "float", j);
        // Beyond the type's range a float would turn infinite, be written back as null and never
        // read back: out of range is an error like a wrong type.
        const double d = j.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return Fail(path + ": " + j.dump() + " is out of range for float");
        out = static_cast<T>(d);
        return Ok();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return WrongType(path, "string", j);
        out = j.template get<std::string>();
        return Ok();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return Ok();
        }
        typename T::value_type v{};
        if (auto r = ValueFromJson(j, v, path); !r) return r;
        out = std::move(v);
        return Ok();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return WrongType(path, "array", j);
        T list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (auto r = ValueFromJson(j[i], e, path + "[" + std::to_string(i) + "]"); !r) return r;
            list.push_back(std::move(e));
        }
        out = std::move(list);
        return Ok();
    } else {
        static_assert(Record<T>, "field type has no JSON form");
        if (!j.is_object()) return WrongType(path.empty() ? std::string("document") : path, "object", j);
        Result<void> result;
        ForEachField<T>([&](const auto& f) {
            if (!result) return;
            auto it = j.find(f.name);
            if (it == j.end()) return;
            result = ValueFromJson(*it, out.*(f.member), Join(path, f.name));
        });
        return result;
    }
}

template <Record T>
nlohmann::ordered_json RecordToJson(const T& record) {
    return ValueToJson(record);
}

// Compact text, no whitespace. Text fields that are not valid UTF-8 have the bad bytes replaced, so
// bytes read from a file can never make the dump throw.
// Written straight from the fields (engine/json/RecordText.h), the same bytes as the tree's dump.
template <Record T>
std::string RecordToText(const T& record) {
    return WriteRecordText(record, false);
}

// Fills target from the document; on error target is untouched (see the rules at the top).
template <Record T, typename Json>
Result<void> RecordFromJson(const Json& j, T& target) {
    T copy = target;
    if (auto r = ValueFromJson(j, copy, std::string()); !r) return r;
    target = std::move(copy);
    return Ok();
}

// Parses text into target, starting from target's current values, through a document tree.
template <Record T>
Result<void> RecordFromTextViaTree(std::string_view text, T& target);

// Parses text into target, starting from target's current values. A well-formed record is read straight into
// the fields; anything else goes through the tree, which names the error.
template <Record T>
Result<void> RecordFromText(std::string_view text, T& target) {
    if (ReadRecordTextFast(text, target)) return Ok();
    return RecordFromTextViaTree(text, target);
}

template <Record T>
Result<void> RecordFromTextViaTree(std::string_view text, T& target) {
    if (auto deep = JsonDepthError(text)) return Fail("malformed JSON: " + *deep);
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception& e) {
        return Fail(std::string("malformed JSON: ") + e.what());
    }
    return RecordFromJson(j, target);
}

// A new T (its defaults) filled from text.
template <Record T>
Result<T> RecordFromText(std::string_view text) {
    T record{};
    if (auto r = RecordFromText(text, record); !r) return Fail(r.error());
    return record;
}

}  // namespace engine
