#pragma once
// Reads one object graph in the binary object-graph format into a flat, checked Graph. Every byte is
// treated as hostile: each length and count is checked against the bytes that remain before anything is
// allocated, and unknown records, undefined or duplicate ids, reference cycles, deep nesting and bytes
// after the message end are errors. The graph's texts point into the input, which must outlive it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/nrbf/NrbfTypes.h"

namespace nrbf {

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Ref };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;  // for Primitive
    std::uint32_t ref = 0;                     // for Ref: index into Graph::objects
    std::int64_t bits = 0;                     // for Primitive: integers sign-extended, floats as IEEE bits

    bool IsNull() const { return kind == Kind::Null; }
    bool IsRef() const { return kind == Kind::Ref; }
    bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
};

struct ClassMeta {
    std::string_view name;
    std::uint32_t firstMember = 0;  // into Graph::memberNames
    std::uint32_t memberCount = 0;
    std::int32_t libraryId = 0;  // 0 for system classes
    bool system = false;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, Array };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::uint32_t meta = 0;                           // for Class: index into Graph::classes
    PrimitiveType elementType = PrimitiveType::None;  // for PrimitiveArray
    std::string_view elementTypeName;                 // for Array of a class type
    std::uint32_t firstValue = 0;  // members of a class, elements of an array: into Graph::values
    std::uint32_t valueCount = 0;
    std::string_view text;  // for String
};

class Graph {
public:
    std::vector<ClassMeta> classes;
    std::vector<std::string_view> memberNames;
    std::vector<BinaryType> memberTypes;          // parallel to memberNames
    std::vector<PrimitiveType> memberPrimitives;  // parallel: the primitive type of Primitive members
    std::vector<Object> objects;
    std::vector<Value> values;
    std::uint32_t root = 0;  // index into objects

    // Object ids to 1 + index into objects (0: not defined), for positive and negative ids.
    std::vector<std::uint32_t> idsPositive, idsNegative;
    std::vector<std::int32_t> libraries;
    // Scratch for the cycle check, kept to spare allocations when a graph is reused.
    struct Frame {
        std::uint32_t object;
        std::uint32_t next;
    };
    std::vector<std::uint8_t> visitState;
    std::vector<Frame> visitStack;

    void Clear();

    std::span<const Value> ValuesOf(const Object& o) const {
        return {values.data() + o.firstValue, o.valueCount};
    }
    const ClassMeta& MetaOf(const Object& o) const { return classes[o.meta]; }
    // The member of class object o named name, or nullptr; hint is the member's expected position.
    const Value* Member(const Object& o, std::string_view name, std::uint32_t hint = 0) const;
    // The object a Ref value points at, or nullptr for anything else.
    const Object* Target(const Value& v) const { return v.IsRef() ? &objects[v.ref] : nullptr; }
};

struct ReadError {
    std::string message;
    std::size_t offset = 0;
};

// Reads bytes into graph (reusing its storage). False with error filled on any fault.
bool Read(std::span<const std::uint8_t> bytes, Graph& graph, ReadError& error);

}  // namespace nrbf
