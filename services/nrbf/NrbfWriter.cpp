/*
 * Appends each record to the caller's byte vector as a type byte followed by its fields, which go
 * through the small Byte, Int32 and Text helpers. No state is kept between calls, so ids, class
 * references and announced lengths are written as given and the caller must keep them consistent.
 * Class records and the string and class arrays write only their opening; the member values or
 * elements must follow through further calls.
 */
#include "services/nrbf/NrbfWriter.h"

#include <cstring>

namespace nrbf {

void Writer::Int32(std::int32_t v) {
    // Shifting an unsigned copy gives little-endian bytes on any host; -2 becomes FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint8_t b[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                               std::uint8_t(u >> 24)};
    out_.insert(out_.end(), b, b + 4);
}

void Writer::Text(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The byte length goes out seven bits at a time, lowest first, with the high bit set while
    // more follow: 300 becomes AC 02, and an empty text is a single 0.
    while (n >= 0x80) {
        Byte(std::uint8_t(n | 0x80));
        n >>= 7;
    }
    Byte(std::uint8_t(n));
    out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::Header(std::int32_t rootId) {
    Type(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
}

void Writer::Library(std::int32_t id, std::string_view name) {
    Type(RecordType::BinaryLibrary);
    Int32(id);
    Text(name);
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                      std::span<const MemberInfo> members, std::int32_t libraryId) {
    Type(libraryId == 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Int32(id);
    Text(name);
    Int32(static_cast<std::int32_t>(members.size()));
    for (const MemberInfo& m : members) Text(m.name);
    for (const MemberInfo& m : members) Byte(static_cast<std::uint8_t>(m.type));
    // Extra type details follow all the type bytes, in member order; types in the default case add
    // nothing.
    for (const MemberInfo& m : members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(m.primitive));
                break;
            case BinaryType::SystemClass:
                Text(m.className);
                break;
            case BinaryType::Class:
                Text(m.className);
                Int32(m.libraryId);
                break;
            default:
                break;
        }
    }
    // Must agree with the record type chosen at the top: the system form has no library field.
    if (libraryId != 0) Int32(libraryId);
}

void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Type(RecordType::ClassWithId);
    Int32(id);
    Int32(metadataId);
}

void Writer::String(std::int32_t id, std::string_view text) {
    Type(RecordType::BinaryObjectString);
    Int32(id);
    Text(text);
}

void Writer::Reference(std::int32_t id) {
    Type(RecordType::MemberReference);
    Int32(id);
}

void Writer::Null() {
    Type(RecordType::ObjectNull);
}

void Writer::Nulls(std::int32_t count) {
    if (count == 1) {
        Null();
    } else if (count < 256) {
        Type(RecordType::ObjectNullMultiple256);
        Byte(std::uint8_t(count));
    } else {
        Type(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void Writer::ArrayOfInt32(std::int32_t id, std::span<const std::int32_t> values) {
    Type(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    const std::size_t at = out_.size();
    out_.resize(at + values.size() * 4);
    // Taken after the resize, which may move the buffer.
    std::uint8_t* p = out_.data() + at;
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        p[0] = std::uint8_t(u);
        p[1] = std::uint8_t(u >> 8);
        p[2] = std::uint8_t(u >> 16);
        p[3] = std::uint8_t(u >> 24);
        p += 4;
    }
}

void Writer::ArrayOfString(std::int32_t id, std::int32_t length) {
    Type(RecordType::ArraySingleString);
    Int32(id);
    Int32(length);
}

void Writer::ArrayOfClass(std::int32_t id, std::int32_t length, std::string_view elementClass,
                          std::int32_t libraryId) {
    Type(RecordType::BinaryArray);
    Int32(id);
    Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    // The rank: one dimension, so a single length follows.
    Int32(1);
    Int32(length);
    Byte(static_cast<std::uint8_t>(BinaryType::Class));
    Text(elementClass);
    Int32(libraryId);
}

void Writer::MessageEnd() {
    Type(RecordType::MessageEnd);
}

}  // namespace nrbf
