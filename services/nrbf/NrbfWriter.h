#pragma once
// Emits the records of the binary object-graph format into a byte buffer. The caller decides the graph's
// shape and order; this only knows how each record is laid out.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/nrbf/NrbfTypes.h"

namespace nrbf {

struct MemberInfo {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray members
    std::string_view className;                     // SystemClass and Class members
    std::int32_t libraryId = 0;                     // Class members
};

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void Header(std::int32_t rootId);
    void Library(std::int32_t id, std::string_view name);
    // A class record with member names and types; libraryId 0 writes the system form.
    void ClassWithMembersAndTypes(std::int32_t id, std::string_view name, std::span<const MemberInfo> members,
                                  std::int32_t libraryId);
    void ClassWithId(std::int32_t id, std::int32_t metadataId);
    void String(std::int32_t id, std::string_view text);
    void Reference(std::int32_t id);
    void Null();
    void Nulls(std::int32_t count);  // a run of count nulls inside an array, count >= 1
    void ArrayOfInt32(std::int32_t id, std::span<const std::int32_t> values);
    void ArrayOfString(std::int32_t id, std::int32_t length);  // then length element records
    void ArrayOfClass(std::int32_t id, std::int32_t length, std::string_view elementClass,
                      std::int32_t libraryId);
    void MessageEnd();

    // Raw member values of primitive members.
    void Bool(bool v) { out_.push_back(v ? 1 : 0); }
    void Int32(std::int32_t v);

private:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Type(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }
    void Text(std::string_view s);

    std::vector<std::uint8_t>& out_;
};

}  // namespace nrbf
