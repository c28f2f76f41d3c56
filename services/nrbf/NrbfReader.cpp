#include "services/nrbf/NrbfReader.h"

#include <algorithm>
#include <cstring>

namespace nrbf {

void Graph::Clear() {
    classes.clear();
    memberNames.clear();
    memberTypes.clear();
    memberPrimitives.clear();
    objects.clear();
    values.clear();
    idsPositive.clear();
    idsNegative.clear();
    libraries.clear();
    root = 0;
}

const Value* Graph::Member(const Object& o, std::string_view name, std::uint32_t hint) const {
    if (o.kind != Object::Kind::Class) return nullptr;
    const ClassMeta& m = classes[o.meta];
    if (hint < m.memberCount && memberNames[m.firstMember + hint] == name)
        return &values[o.firstValue + hint];
    for (std::uint32_t i = 0; i < m.memberCount; ++i) {
        if (memberNames[m.firstMember + i] == name) return &values[o.firstValue + i];
    }
    return nullptr;
}

namespace {

constexpr std::size_t kMaxLibraries = 1024;

int PrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return -1;  // variable length
        default:
            return 0;  // not a value type of its own
    }
}

class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, Graph& g, ReadError& err)
        : p_(bytes.data()), size_(bytes.size()), g_(g), err_(err), budget_(bytes.size() + kNullRunSlack) {}

    bool Run() {
        std::uint8_t type = 0;
        if (!U8(type) || type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            return Fail("no stream header");
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unsupported format version");
        for (;;) {
            top_ = Value{};
            bool end = false;
            if (!Record(0, kTop, nullptr, &end)) return false;
            if (end) break;
            if (!top_.IsRef()) return Fail("a member value outside any object");
        }
        if (pos_ != size_) return Fail("bytes after the message end");
        bool mayCycle = false;
        if (!ResolveReferences(mayCycle)) return false;
        const std::uint32_t rootIndex = Lookup(rootId);
        if (rootIndex == 0) return Fail("the root object is never defined");
        g_.root = rootIndex - 1;
        if (g_.objects[g_.root].kind != Object::Kind::Class) return Fail("the root is not a class object");
        return mayCycle ? CheckAcyclic() : true;
    }

private:
    bool Fail(const char* message) {
        err_.message = message;
        err_.offset = pos_;
        return false;
    }
    std::size_t Remaining() const { return size_ - pos_; }
    bool Need(std::size_t n) { return n <= Remaining() ? true : Fail("length past the end of the data"); }

    bool U8(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = p_[pos_++];
        return true;
    }
    bool I32(std::int32_t& v) {
        if (!Need(4)) return false;
        std::uint32_t u = std::uint32_t(p_[pos_]) | std::uint32_t(p_[pos_ + 1]) << 8 |
                          std::uint32_t(p_[pos_ + 2]) << 16 | std::uint32_t(p_[pos_ + 3]) << 24;
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Count(std::int32_t& v) {
        if (!I32(v)) return false;
        return v >= 0 ? true : Fail("negative count");
    }
    bool Text(std::string_view& out) {
        std::uint32_t length = 0;
        if (pos_ < size_ && p_[pos_] < 0x80) {  // a text under 128 bytes: its length is one byte
            length = p_[pos_++];
        } else {
            for (int shift = 0;; shift += 7) {
                std::uint8_t b = 0;
                if (!U8(b)) return false;
                if (shift == 28 && (b & 0xF8) != 0) return Fail("text length out of range");
                length |= std::uint32_t(b & 0x7F) << shift;
                if ((b & 0x80) == 0) break;
            }
        }
        if (!Need(length)) return false;
        out = std::string_view(reinterpret_cast<const char*>(p_ + pos_), length);
        pos_ += length;
        return true;
    }
    bool Take(std::uint64_t n) {
        if (n > budget_) return Fail("more elements than the data can hold");
        budget_ -= n;
        return true;
    }

    std::uint32_t Lookup(std::int32_t id) const {
        if (id > 0) {
            auto i = static_cast<std::size_t>(id);
            return i < g_.idsPositive.size() ? g_.idsPositive[i] : 0;
        }
        if (id < 0) {
            auto i = static_cast<std::size_t>(-static_cast<std::int64_t>(id));
            return i < g_.idsNegative.size() ? g_.idsNegative[i] : 0;
        }
        return 0;
    }

    // Ids number the objects of the file, so one larger than the file's length cannot be real; that bound
    // keeps the dense id tables as small as the input.
    bool Define(std::int32_t id, std::uint32_t index) {
        if (id == 0) return Fail("object id 0");
        const std::uint64_t magnitude = id > 0 ? std::uint64_t(id) : std::uint64_t(-std::int64_t(id));
        if (magnitude > size_) return Fail("object id out of range");
        auto& table = id > 0 ? g_.idsPositive : g_.idsNegative;
        if (table.size() <= magnitude)
            table.resize(std::max<std::size_t>(magnitude + 1, table.size() * 2), 0);
        if (table[magnitude] != 0) return Fail("duplicate object id");
        table[magnitude] = index + 1;
        return true;
    }

    // Built in place: a temporary written field by field and then copied whole stalls on the copy.
    std::uint32_t NewObject(Object::Kind kind, std::int32_t id) {
        Object& o = g_.objects.emplace_back();
        o.kind = kind;
        o.id = id;
        return static_cast<std::uint32_t>(g_.objects.size() - 1);
    }

    bool Primitive(PrimitiveType t, Value& v) {
        v.kind = Value::Kind::Primitive;
        v.type = t;
        v.ref = 0;
        if (t == PrimitiveType::Int32) {
            if (!Need(4)) return false;
            v.bits = static_cast<std::int32_t>(std::uint32_t(p_[pos_]) | std::uint32_t(p_[pos_ + 1]) << 8 |
                                               std::uint32_t(p_[pos_ + 2]) << 16 |
                                               std::uint32_t(p_[pos_ + 3]) << 24);
            pos_ += 4;
            return true;
        }
        if (t == PrimitiveType::Boolean) {
            if (!Need(1)) return false;
            if (p_[pos_] > 1) return Fail("bad boolean");
            v.bits = p_[pos_++];
            return true;
        }
        const int size = PrimitiveSize(t);
        if (size == 0) return Fail("unknown primitive type");
        if (t == PrimitiveType::Decimal) {
            std::string_view text;
            return Text(text);  // kept as its text bytes; nothing here reads decimals
        }
        if (t == PrimitiveType::Char) {
            std::uint8_t lead = 0;
            if (!U8(lead)) return false;
            const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
            if (extra < 0) return Fail("bad character");
            if (!Need(extra)) return false;
            pos_ += extra;
            v.bits = lead;
            return true;
        }
        if (!Need(size)) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < size; ++i) u |= std::uint64_t(p_[pos_ + i]) << (8 * i);
        pos_ += size;
        switch (t) {
            case PrimitiveType::SByte:
                v.bits = static_cast<std::int8_t>(u);
                break;
            case PrimitiveType::Int16:
                v.bits = static_cast<std::int16_t>(u);
                break;
            case PrimitiveType::Int32:
                v.bits = static_cast<std::int32_t>(u);
                break;
            case PrimitiveType::Boolean:
                if (u > 1) return Fail("bad boolean");
                v.bits = static_cast<std::int64_t>(u);
                break;
            default:
                v.bits = static_cast<std::int64_t>(u);
                break;
        }
        return true;
    }

    bool Library() {
        std::int32_t id = 0;
        std::string_view name;
        if (!I32(id) || !Text(name)) return false;
        if (std::find(g_.libraries.begin(), g_.libraries.end(), id) != g_.libraries.end())
            return Fail("duplicate library id");
        if (g_.libraries.size() >= kMaxLibraries) return Fail("too many libraries");
        g_.libraries.push_back(id);
        return true;
    }

    // Class name, member names and (when typed) member types into a new ClassMeta.
    bool ClassInfo(bool typed, bool system, std::int32_t& id, std::uint32_t& metaIndex) {
        ClassMeta m;
        std::int32_t count = 0;
        if (!I32(id) || !Text(m.name) || !Count(count)) return false;
        if (!Need(static_cast<std::size_t>(count))) return false;  // each name takes a byte at least
        m.firstMember = static_cast<std::uint32_t>(g_.memberNames.size());
        m.memberCount = static_cast<std::uint32_t>(count);
        m.system = system;
        g_.memberNames.resize(g_.memberNames.size() + static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            if (!Text(g_.memberNames[m.firstMember + i])) return false;
        }
        g_.memberTypes.resize(g_.memberNames.size(), BinaryType::Object);
        g_.memberPrimitives.resize(g_.memberNames.size(), PrimitiveType::None);
        if (typed) {
            if (!Need(static_cast<std::size_t>(count))) return false;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::uint8_t t = p_[pos_++];
                if (t > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                    return Fail("unknown member type");
                g_.memberTypes[m.firstMember + i] = static_cast<BinaryType>(t);
            }
            for (std::int32_t i = 0; i < count; ++i) {
                const BinaryType t = g_.memberTypes[m.firstMember + i];
                if (t == BinaryType::Primitive || t == BinaryType::PrimitiveArray) {
                    std::uint8_t prim = 0;
                    if (!U8(prim)) return false;
                    const auto pt = static_cast<PrimitiveType>(prim);
                    if (PrimitiveSize(pt) == 0) return Fail("unknown primitive type");
                    g_.memberPrimitives[m.firstMember + i] = pt;
                } else if (t == BinaryType::SystemClass) {
                    std::string_view name;
                    if (!Text(name)) return false;
                } else if (t == BinaryType::Class) {
                    std::string_view name;
                    std::int32_t lib = 0;
                    if (!Text(name) || !I32(lib)) return false;
                    if (!KnownLibrary(lib)) return false;
                }
            }
        }
        if (!system) {
            if (!I32(m.libraryId)) return false;
            if (!KnownLibrary(m.libraryId)) return false;
        }
        g_.classes.push_back(m);
        metaIndex = static_cast<std::uint32_t>(g_.classes.size() - 1);
        return true;
    }

    bool KnownLibrary(std::int32_t id) {
        if (std::find(g_.libraries.begin(), g_.libraries.end(), id) != g_.libraries.end()) return true;
        return Fail("reference to a library never defined");
    }

    // The member values of a class object, in member order.
    bool Members(int depth, std::uint32_t objectIndex) {
        // Copied out, as nested classes may move the class table.
        const std::uint32_t firstMember = g_.classes[g_.objects[objectIndex].meta].firstMember;
        const std::uint32_t count = g_.classes[g_.objects[objectIndex].meta].memberCount;
        if (!Need(count) || !Take(count)) return false;  // each value takes a byte at least
        const auto first = static_cast<std::uint32_t>(g_.values.size());
        g_.values.resize(g_.values.size() + count);
        g_.objects[objectIndex].firstValue = first;
        g_.objects[objectIndex].valueCount = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Primitives are decoded in place: the common case, and a copy through a temporary stalls.
            if (g_.memberTypes[firstMember + i] == BinaryType::Primitive) {
                if (!Primitive(g_.memberPrimitives[firstMember + i], g_.values[first + i])) return false;
            } else {
                bool end = false;
                if (!Record(depth + 1, first + i, nullptr, &end)) return false;
                if (end) return Fail("message end inside an object");
            }
        }
        return true;
    }

    bool Class(int depth, RecordType type, std::uint32_t slot) {
        std::int32_t id = 0;
        std::uint32_t meta = 0;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(id) || !I32(metadataId)) return false;
            const std::uint32_t source = Lookup(metadataId);
            if (source == 0 || g_.objects[source - 1].kind != Object::Kind::Class)
                return Fail("class id of no earlier class object");
            meta = g_.objects[source - 1].meta;
        } else {
            const bool typed = type == RecordType::ClassWithMembersAndTypes ||
                               type == RecordType::SystemClassWithMembersAndTypes;
            const bool system = type == RecordType::SystemClassWithMembers ||
                                type == RecordType::SystemClassWithMembersAndTypes;
            if (!ClassInfo(typed, system, id, meta)) return false;
        }
        const std::uint32_t index = NewObject(Object::Kind::Class, id);
        g_.objects[index].meta = meta;
        if (!Define(id, index)) return false;
        Out(slot) = RefTo(index);
        return Members(depth, index);
    }

    static Value RefTo(std::uint32_t index) {
        Value v;
        v.kind = Value::Kind::Ref;
        v.ref = index;
        return v;
    }

    // Elements of an object or string array: records, with runs of nulls.
    bool Elements(int depth, std::uint32_t index, std::int32_t length, bool primitive, PrimitiveType type) {
        if (primitive) {
            const int size = PrimitiveSize(type);
            if (size > 0 && !Need(std::uint64_t(length) * std::uint64_t(size))) return false;
            if (size < 0 && !Need(std::uint64_t(length))) return false;
        }
        if (!Take(std::uint64_t(length))) return false;
        const auto first = static_cast<std::uint32_t>(g_.values.size());
        g_.values.resize(g_.values.size() + std::size_t(length));
        g_.objects[index].firstValue = first;
        g_.objects[index].valueCount = static_cast<std::uint32_t>(length);
        if (primitive && type == PrimitiveType::Int32) {  // the lists' items: the bulk of a player-data file
            Value* out = g_.values.data() + first;
            const std::uint8_t* in = p_ + pos_;
            for (std::int32_t i = 0; i < length; ++i, in += 4) {
                out[i].kind = Value::Kind::Primitive;
                out[i].type = type;
                out[i].bits =
                    static_cast<std::int32_t>(std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                                              std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24);
            }
            pos_ += std::size_t(length) * 4;
            return true;
        }
        if (primitive && type == PrimitiveType::Boolean) {
            Value* out = g_.values.data() + first;
            for (std::int32_t i = 0; i < length; ++i, ++pos_) {
                if (p_[pos_] > 1) return Fail("bad boolean");
                out[i].kind = Value::Kind::Primitive;
                out[i].type = type;
                out[i].bits = p_[pos_];
            }
            return true;
        }
        for (std::int32_t i = 0; i < length;) {
            if (primitive) {
                if (!Primitive(type, g_.values[first + i++])) return false;
                continue;
            }
            std::uint32_t nulls = 0;
            bool end = false;
            if (!Record(depth + 1, first + i, &nulls, &end)) return false;
            if (end) return Fail("message end inside an array");
            if (nulls > 0) {
                if (nulls > std::uint32_t(length - i)) return Fail("null run past the end of the array");
                i += static_cast<std::int32_t>(nulls);  // the values are Null already
                continue;
            }
            ++i;
        }
        return true;
    }

    bool Array(int depth, RecordType type, std::uint32_t slot) {
        std::int32_t id = 0, length = 0;
        bool primitive = false;
        PrimitiveType prim = PrimitiveType::None;
        Object::Kind kind = Object::Kind::Array;
        std::string_view elementTypeName;
        if (type == RecordType::BinaryArray) {
            std::uint8_t arrayType = 0, elementType = 0;
            std::int32_t rank = 0;
            if (!I32(id) || !U8(arrayType) || !I32(rank)) return false;
            if (arrayType != static_cast<std::uint8_t>(BinaryArrayType::Single) &&
                arrayType != static_cast<std::uint8_t>(BinaryArrayType::Jagged))
                return Fail("unsupported array shape");
            if (rank != 1) return Fail("unsupported array rank");
            if (!Count(length) || !U8(elementType)) return false;
            switch (static_cast<BinaryType>(elementType)) {
                case BinaryType::Primitive: {
                    std::uint8_t p = 0;
                    if (!U8(p)) return false;
                    prim = static_cast<PrimitiveType>(p);
                    if (PrimitiveSize(prim) == 0) return Fail("unknown primitive type");
                    primitive = true;
                    kind = Object::Kind::PrimitiveArray;
                    break;
                }
                case BinaryType::SystemClass:
                    if (!Text(elementTypeName)) return false;
                    break;
                case BinaryType::Class: {
                    std::int32_t lib = 0;
                    if (!Text(elementTypeName) || !I32(lib) || !KnownLibrary(lib)) return false;
                    break;
                }
                case BinaryType::PrimitiveArray: {
                    std::uint8_t p = 0;
                    if (!U8(p)) return false;
                    break;
                }
                case BinaryType::String:
                case BinaryType::Object:
                case BinaryType::ObjectArray:
                case BinaryType::StringArray:
                    break;
                default:
                    return Fail("unknown array element type");
            }
        } else {
            if (!I32(id) || !Count(length)) return false;
            if (type == RecordType::ArraySinglePrimitive) {
                std::uint8_t p = 0;
                if (!U8(p)) return false;
                prim = static_cast<PrimitiveType>(p);
                if (PrimitiveSize(prim) == 0) return Fail("unknown primitive type");
                primitive = true;
                kind = Object::Kind::PrimitiveArray;
            }
        }
        const std::uint32_t index = NewObject(kind, id);
        g_.objects[index].elementType = prim;
        g_.objects[index].elementTypeName = elementTypeName;
        if (!Define(id, index)) return false;
        Out(slot) = RefTo(index);
        return Elements(depth, index, length, primitive, prim);
    }

    // One record where a value may stand; its value goes to slot (an index into the graph's values, or
    // kTop). The slot is looked up anew at each write, never held across a nested record, since nested
    // objects grow the values. nulls (arrays only) receives the length of a null run.
    bool Record(int depth, std::uint32_t slot, std::uint32_t* nulls, bool* end) {
        if (depth > kMaxDepth) return Fail("objects nested too deeply");
        for (;;) {
            std::uint8_t raw = 0;
            if (!U8(raw)) return false;
            const auto type = static_cast<RecordType>(raw);
            switch (type) {
                case RecordType::BinaryLibrary:
                    if (!Library()) return false;
                    continue;  // a library record precedes the record that uses it
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    return Class(depth, type, slot);
                case RecordType::BinaryObjectString: {
                    std::int32_t id = 0;
                    std::string_view text;
                    if (!I32(id) || !Text(text)) return false;
                    const std::uint32_t index = NewObject(Object::Kind::String, id);
                    g_.objects[index].text = text;
                    if (!Define(id, index)) return false;
                    Out(slot) = RefTo(index);
                    return true;
                }
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    return Array(depth, type, slot);
                case RecordType::MemberPrimitiveTyped: {
                    std::uint8_t p = 0;
                    if (!U8(p)) return false;
                    return Primitive(static_cast<PrimitiveType>(p), Out(slot));
                }
                case RecordType::MemberReference: {
                    std::int32_t id = 0;
                    if (!I32(id)) return false;
                    if (id == 0) return Fail("reference to object id 0");
                    Value& out = Out(slot);
                    out.kind = Value::Kind::Ref;
                    out.bits = id;  // resolved once every object is read
                    out.ref = kUnresolved;
                    return true;
                }
                case RecordType::ObjectNull:
                    Out(slot) = Value{};
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nulls) return Fail("a null run outside an array");
                    std::int32_t count = 0;
                    if (type == RecordType::ObjectNullMultiple256) {
                        std::uint8_t c = 0;
                        if (!U8(c)) return false;
                        count = c;
                    } else if (!Count(count)) {
                        return false;
                    }
                    if (count == 0) return Fail("empty null run");
                    *nulls = static_cast<std::uint32_t>(count);
                    Out(slot) = Value{};
                    return true;
                }
                case RecordType::MessageEnd:
                    if (depth != 0) return Fail("message end inside an object");
                    *end = true;
                    return true;
                default:
                    return Fail("unknown record type");
            }
        }
    }

    // Resolves every reference by its id, object by object (only class objects and object arrays hold
    // references), and on the way rules out cycles where it can without a walk. A cycle's object of the
    // highest index points back at itself or at a lower object that has references of its own; when no
    // reference does either (objects point at later ones or at shared leaves, as a player-data file's
    // do), there is no cycle and mayCycle stays false.
    bool ResolveReferences(bool& mayCycle) {
        std::vector<std::uint8_t>& hasRefs = g_.visitState;
        hasRefs.assign(g_.objects.size(), 0);
        for (std::uint32_t k = 0; k < g_.objects.size(); ++k) {
            const Object& o = g_.objects[k];
            if (o.kind != Object::Kind::Class && o.kind != Object::Kind::Array) continue;
            Value* values = g_.values.data() + o.firstValue;
            bool refs = false;
            for (std::uint32_t i = 0; i < o.valueCount; ++i) {
                Value& v = values[i];
                if (v.kind != Value::Kind::Ref) continue;
                if (v.ref == kUnresolved) {
                    const std::uint32_t index = Lookup(static_cast<std::int32_t>(v.bits));
                    if (index == 0) return Fail("reference to an object never defined");
                    v.ref = index - 1;
                    v.bits = 0;
                }
                refs = true;
                if (v.ref < k ? hasRefs[v.ref] != 0 : v.ref == k) mayCycle = true;
            }
            hasRefs[k] = refs ? 1 : 0;
        }
        return true;
    }

    // The graph of a record is a tree that may share leaves (empty lists share one empty array); a path
    // back to an object still being visited is a cycle. Run only where ResolveReferences could not rule
    // cycles out.
    bool CheckAcyclic() {
        enum : std::uint8_t { White, Grey, Black };
        std::vector<std::uint8_t>& state = g_.visitState;
        state.assign(g_.objects.size(), White);
        std::vector<Graph::Frame>& stack = g_.visitStack;
        stack.clear();
        stack.push_back({g_.root, 0});
        state[g_.root] = Grey;
        while (!stack.empty()) {
            Graph::Frame& f = stack.back();
            const Object& o = g_.objects[f.object];
            // Runs along the object's values to its next unvisited target in one go: most values are
            // primitives or point at finished objects.
            std::uint32_t i = f.next;
            std::uint32_t target = 0;
            bool descend = false;
            if (o.kind == Object::Kind::Class || o.kind == Object::Kind::Array) {
                const Value* values = g_.values.data() + o.firstValue;
                for (; i < o.valueCount; ++i) {
                    if (!values[i].IsRef()) continue;
                    target = values[i].ref;
                    if (state[target] == Grey) return Fail("reference cycle");
                    if (state[target] == White) {
                        descend = true;
                        break;
                    }
                }
            }
            if (!descend) {
                state[f.object] = Black;
                stack.pop_back();
                continue;
            }
            f.next = i + 1;  // before the push, which may move the frame
            state[target] = Grey;
            stack.push_back({target, 0});
        }
        return true;
    }

    static constexpr std::uint32_t kUnresolved = 0xFFFFFFFFu;
    // The slot of a record outside any object (the stream's top level).
    static constexpr std::uint32_t kTop = 0xFFFFFFFFu;
    Value& Out(std::uint32_t slot) { return slot == kTop ? top_ : g_.values[slot]; }

    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t pos_ = 0;
    Graph& g_;
    ReadError& err_;
    std::uint64_t budget_;
    Value top_;
};

// A new graph takes its tables at once, at sizes a file of this length usually needs, instead of
// doubling them up from nothing as it reads. The player-data file holds about one value per 24 bytes,
// one object or member name per 90-110 and object ids up to one per 60; the sizes leave room over that,
// and a denser file only grows a table as before. Each is a fraction of the input's length, so no input
// asks for more than a few times its own size.
void Reserve(Graph& g, std::size_t bytes) {
    g.values.reserve(bytes / 16 + 16);
    g.objects.reserve(bytes / 64 + 8);
    g.memberNames.reserve(bytes / 64 + 8);
    g.memberTypes.reserve(bytes / 64 + 8);
    g.memberPrimitives.reserve(bytes / 64 + 8);
    g.classes.reserve(bytes / 512 + 8);
    g.idsPositive.reserve(bytes / 32 + 8);
    g.idsNegative.reserve(bytes / 32 + 8);
    g.libraries.reserve(4);
    g.visitStack.reserve(kMaxDepth);
}

}  // namespace

bool Read(std::span<const std::uint8_t> bytes, Graph& graph, ReadError& error) {
    graph.Clear();
    Reserve(graph, bytes.size());
    error = {};
    Parser parser(bytes, graph, error);
    return parser.Run();
}

}  // namespace nrbf
