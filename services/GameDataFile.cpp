#include "services/GameDataFile.h"

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <type_traits>

#include "services/nrbf/NrbfWriter.h"

namespace services {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

// The library name is ours to choose; readers ignore it. The list type names are the runtime's own, so
// that its formatter finds the generic list class when it reads our file.
constexpr std::string_view kLibrary = "HeroRider, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::int32_t kLibraryId = 2;
constexpr std::string_view kIntList =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kStringList =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kWingList =
    "System.Collections.Generic.List`1[[CharacterWingData, HeroRider, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";
constexpr std::string_view kWingArray = "CharacterWingData[]";

using IntList = std::vector<std::int32_t>;
using WingList = std::vector<CharacterWingData>;
using StringList = std::vector<std::string>;

template <typename T>
nrbf::MemberInfo MemberOf(std::string_view name) {
    if constexpr (std::is_same_v<T, bool>) {
        return {name, BinaryType::Primitive, PrimitiveType::Boolean};
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return {name, BinaryType::Primitive, PrimitiveType::Int32};
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return {name, BinaryType::String};
    } else if constexpr (std::is_same_v<T, IntList>) {
        return {name, BinaryType::SystemClass, PrimitiveType::None, kIntList};
    } else if constexpr (std::is_same_v<T, WingList>) {
        return {name, BinaryType::SystemClass, PrimitiveType::None, kWingList};
    } else {
        static_assert(std::is_same_v<T, std::optional<StringList>>, "field type has no file form");
        return {name, BinaryType::SystemClass, PrimitiveType::None, kStringList};
    }
}

std::vector<nrbf::MemberInfo> RootMembers() {
    std::vector<nrbf::MemberInfo> members;
    engine::ForEachField<GameData>([&](const auto& f) {
        members.push_back(MemberOf<typename std::decay_t<decltype(f)>::Type>(f.name));
    });
    return members;
}

// A list that grew by adding one element at a time has this capacity, which is the length of its
// _items array; writing the same keeps our files byte for byte like the runtime's for such lists.
std::int32_t Capacity(std::size_t size) {
    return size == 0 ? 0 : static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(size)));
}

// Writes the graph in the runtime's order: the root with its members inline (texts as string records,
// lists as references), then each referenced object in the order it was first referenced; value-type
// array elements are written inline with negative ids. One id counter numbers everything, the library
// included. Empty lists share one empty array per element type, as the runtime's lists do. The runtime
// spends an id on every reference to an object it has already numbered, unless that object was also the
// one numbered just before; Shared() copies that, so that the ids, and so the bytes, come out the same.
class GraphWriter {
public:
    explicit GraphWriter(std::vector<std::uint8_t>& out) : w_(out) {}

    void Write(const GameData& g) {
        static const std::vector<nrbf::MemberInfo> members = RootMembers();
        w_.Header(1);
        next_ = 2;
        w_.Library(next_++, kLibrary);
        w_.ClassWithMembersAndTypes(1, "GameData", members, kLibraryId);
        engine::ForEachField<GameData>([&](const auto& f) { Member(g.*(f.member)); });
        for (std::size_t i = 0; i < queue_.size(); ++i) Object(queue_[i]);
        w_.MessageEnd();
    }

private:
    enum class Kind { IntList, WingList, StringList, IntArray, WingArray, StringArray };
    struct Pending {
        Kind kind;
        std::int32_t id;
        const void* data;
    };

    std::int32_t NewId(const void* object) {
        last_ = object;
        lastId_ = next_;
        return next_++;
    }
    std::int32_t Enqueue(Kind kind, const void* data, const void* identity = nullptr) {
        const std::int32_t id = NewId(identity ? identity : data);
        queue_.push_back({kind, id, data});
        return id;
    }
    // slot's own address stands for the one shared object; data is any empty list of its element type.
    std::int32_t Shared(std::int32_t& slot, Kind kind, const void* data) {
        const void* key = &slot;
        if (slot == 0) return slot = Enqueue(kind, data, key);
        if (last_ != key) {
            ++next_;
            last_ = key;
            lastId_ = slot;
        }
        return slot;
    }

    void Member(bool v) { w_.Bool(v); }
    void Member(std::int32_t v) { w_.Int32(v); }
    void Member(const std::optional<std::string>& v) {
        if (v) {
            w_.String(NewId(&*v), *v);
        } else {
            w_.Null();
        }
    }
    void Member(const IntList& v) { w_.Reference(Enqueue(Kind::IntList, &v)); }
    void Member(const WingList& v) { w_.Reference(Enqueue(Kind::WingList, &v)); }
    void Member(const std::optional<StringList>& v) {
        if (v) {
            w_.Reference(Enqueue(Kind::StringList, &*v));
        } else {
            w_.Null();
        }
    }

    template <typename List>
    void Items(const List& list, Kind arrayKind, std::int32_t& emptyId) {
        if (list.empty()) {
            w_.Reference(Shared(emptyId, arrayKind, &list));
        } else {
            w_.Reference(Enqueue(arrayKind, &list));
        }
        w_.Int32(static_cast<std::int32_t>(list.size()));
        w_.Int32(static_cast<std::int32_t>(list.size()));  // _version: one change per element added
    }

    void Object(const Pending& p) {
        switch (p.kind) {
            case Kind::IntList: {
                ListClassNamed(p.id, intListMeta_, kIntList,
                               {"_items", BinaryType::PrimitiveArray, PrimitiveType::Int32});
                Items(*static_cast<const IntList*>(p.data), Kind::IntArray, emptyInts_);
                break;
            }
            case Kind::WingList:
                ListClassNamed(p.id, wingListMeta_, kWingList,
                               {"_items", BinaryType::Class, PrimitiveType::None, kWingArray, kLibraryId});
                Items(*static_cast<const WingList*>(p.data), Kind::WingArray, emptyWings_);
                break;
            case Kind::StringList:
                ListClassNamed(p.id, stringListMeta_, kStringList, {"_items", BinaryType::StringArray});
                Items(*static_cast<const StringList*>(p.data), Kind::StringArray, emptyStrings_);
                break;
            case Kind::IntArray: {
                const auto& v = *static_cast<const IntList*>(p.data);
                const std::int32_t capacity = Capacity(v.size());
                if (static_cast<std::size_t>(capacity) == v.size()) {
                    w_.ArrayOfInt32(p.id, v);
                } else {
                    padded_.assign(v.begin(), v.end());
                    padded_.resize(static_cast<std::size_t>(capacity), 0);
                    w_.ArrayOfInt32(p.id, padded_);
                }
                break;
            }
            case Kind::WingArray: {
                const auto& v = *static_cast<const WingList*>(p.data);
                const std::int32_t capacity = Capacity(v.size());
                w_.ArrayOfClass(p.id, capacity, "CharacterWingData", kLibraryId);
                for (std::int32_t i = 0; i < capacity; ++i) {
                    const std::int32_t id = -(next_++);
                    if (wingMeta_ == 0) {
                        wingMeta_ = id;
                        const nrbf::MemberInfo members[] = {
                            {"mWingData", BinaryType::SystemClass, PrimitiveType::None, kIntList}};
                        w_.ClassWithMembersAndTypes(id, "CharacterWingData", members, kLibraryId);
                    } else {
                        w_.ClassWithId(id, wingMeta_);
                    }
                    // Elements past the end are default values with no list, as in the runtime's spare
                    // capacity.
                    if (static_cast<std::size_t>(i) < v.size()) {
                        w_.Reference(Enqueue(Kind::IntList, &v[i].mWingData));
                    } else {
                        w_.Null();
                    }
                }
                break;
            }
            case Kind::StringArray: {
                const auto& v = *static_cast<const StringList*>(p.data);
                const std::int32_t capacity = Capacity(v.size());
                w_.ArrayOfString(p.id, capacity);
                for (const std::string& s : v) w_.String(NewId(&s), s);
                if (capacity > static_cast<std::int32_t>(v.size()))
                    w_.Nulls(capacity - static_cast<std::int32_t>(v.size()));
                break;
            }
        }
    }

    void ListClassNamed(std::int32_t id, std::int32_t& metaId, std::string_view name,
                        nrbf::MemberInfo items) {
        if (metaId != 0) {
            w_.ClassWithId(id, metaId);
            return;
        }
        metaId = id;
        const nrbf::MemberInfo members[] = {items,
                                            {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                                            {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
        w_.ClassWithMembersAndTypes(id, name, members, 0);
    }

    nrbf::Writer w_;
    std::int32_t next_ = 1;
    const void* last_ = nullptr;
    std::int32_t lastId_ = 0;
    std::vector<Pending> queue_;
    std::vector<std::int32_t> padded_;
    std::int32_t intListMeta_ = 0, wingListMeta_ = 0, stringListMeta_ = 0, wingMeta_ = 0;
    std::int32_t emptyInts_ = 0, emptyWings_ = 0, emptyStrings_ = 0;
};

// The root's member names, measured once rather than at every read.
const std::vector<std::string_view>& RootNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        engine::ForEachField<GameData>([&](const auto& f) { out.emplace_back(f.name); });
        return out;
    }();
    return names;
}

class GraphReader {
public:
    explicit GraphReader(const nrbf::Graph& g) : g_(g) {}

    engine::Result<void> Read(GameData& out) {
        const nrbf::Object& root = g_.objects[g_.root];
        if (g_.MetaOf(root).name != "GameData")
            return engine::Fail("the root object is a " + std::string(g_.MetaOf(root).name) +
                                ", not a GameData");
        const std::vector<std::string_view>& names = RootNames();
        std::uint32_t position = 0;
        bool ok = true;
        engine::ForEachField<GameData>([&](const auto& f) {
            if (!ok) return;
            auto& field = out.*(f.member);
            const std::string_view name = names[position];
            const nrbf::Value* v = g_.Member(root, name, position++);
            if (!v) {  // a member the file lacks takes its default
                field = std::decay_t<decltype(field)>{};
                return;
            }
            ok = Field(*v, field, name);
        });
        if (!ok) return engine::Fail(std::move(error_));
        return engine::Ok();
    }

private:
    // The positions of a list class's _items and _size, found by name once per class: the lists of one
    // element type share their class, so the names are compared once, not once per list.
    struct ListLayout {
        const nrbf::Value* items;
        const nrbf::Value* size;
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct CachedLayout {
        std::uint32_t meta = kNone;
        std::uint32_t items = kNone, size = kNone;
    };

    // The index Graph::Member would find name at in class meta, kNone if none.
    std::uint32_t MemberIndex(const nrbf::ClassMeta& m, std::string_view name, std::uint32_t hint) const {
        if (hint < m.memberCount && g_.memberNames[m.firstMember + hint] == name) return hint;
        for (std::uint32_t i = 0; i < m.memberCount; ++i) {
            if (g_.memberNames[m.firstMember + i] == name) return i;
        }
        return kNone;
    }

    ListLayout LayoutOf(const nrbf::Object& list) {
        CachedLayout* slot = nullptr;
        for (CachedLayout& c : layouts_) {
            if (c.meta == list.meta) return Resolve(list, c);
            if (c.meta == kNone) {
                slot = &c;
                break;
            }
        }
        const nrbf::ClassMeta& m = g_.MetaOf(list);
        CachedLayout found{list.meta, MemberIndex(m, "_items", 0), MemberIndex(m, "_size", 1)};
        if (slot) *slot = found;  // past a few list classes the names are looked up every time
        return Resolve(list, found);
    }
    ListLayout Resolve(const nrbf::Object& list, const CachedLayout& c) const {
        const nrbf::Value* values = g_.values.data() + list.firstValue;
        return {c.items == kNone ? nullptr : values + c.items, c.size == kNone ? nullptr : values + c.size};
    }

    bool Wrong(std::string_view name, const char* expected) {
        return Failed(std::string(name) + ": expected " + expected);
    }
    bool Failed(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool Field(const nrbf::Value& v, bool& out, std::string_view name) {
        if (!v.IsPrimitive(PrimitiveType::Boolean)) return Wrong(name, "a Boolean");
        out = v.bits != 0;
        return true;
    }
    bool Field(const nrbf::Value& v, std::int32_t& out, std::string_view name) {
        if (!v.IsPrimitive(PrimitiveType::Int32)) return Wrong(name, "an Int32");
        out = static_cast<std::int32_t>(v.bits);
        return true;
    }
    bool Field(const nrbf::Value& v, std::optional<std::string>& out, std::string_view name) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        const nrbf::Object* o = g_.Target(v);
        if (!o || o->kind != nrbf::Object::Kind::String) return Wrong(name, "a string");
        if (out) {
            out->assign(o->text);
        } else {
            out.emplace(o->text);
        }
        return true;
    }

    // The list object's _items and _size; items is null only for an empty list.
    bool List(const nrbf::Value& v, std::string_view name, const nrbf::Object*& items, std::uint32_t& size) {
        const nrbf::Object* list = g_.Target(v);
        if (!list || list->kind != nrbf::Object::Kind::Class) return Wrong(name, "a list");
        const ListLayout layout = LayoutOf(*list);
        const nrbf::Value* itemsValue = layout.items;
        const nrbf::Value* sizeValue = layout.size;
        if (!itemsValue || !sizeValue || !sizeValue->IsPrimitive(PrimitiveType::Int32))
            return Wrong(name, "a list with _items and _size");
        if (sizeValue->bits < 0) return Failed(std::string(name) + ": negative list size");
        size = static_cast<std::uint32_t>(sizeValue->bits);
        items = g_.Target(*itemsValue);
        if (!items) {
            if (itemsValue->IsNull() && size == 0) return true;
            return Wrong(name, "an array of items");
        }
        if (items->kind != nrbf::Object::Kind::Array && items->kind != nrbf::Object::Kind::PrimitiveArray)
            return Wrong(name, "an array of items");
        if (size > items->valueCount) return Failed(std::string(name) + ": list size past its items");
        return true;
    }

    // A missing list reads as an empty one: the game treats the two alike.
    bool Field(const nrbf::Value& v, IntList& out, std::string_view name) {
        out.clear();
        if (v.IsNull()) return true;
        const nrbf::Object* items = nullptr;
        std::uint32_t size = 0;
        if (!List(v, name, items, size)) return false;
        if (!items) return true;
        if (items->kind != nrbf::Object::Kind::PrimitiveArray || items->elementType != PrimitiveType::Int32)
            return Wrong(name, "an Int32 array");
        out.resize(size);
        const nrbf::Value* e = g_.values.data() + items->firstValue;
        for (std::uint32_t i = 0; i < size; ++i) out[i] = static_cast<std::int32_t>(e[i].bits);
        return true;
    }

    bool Field(const nrbf::Value& v, WingList& out, std::string_view name) {
        out.clear();
        if (v.IsNull()) return true;
        const nrbf::Object* items = nullptr;
        std::uint32_t size = 0;
        if (!List(v, name, items, size)) return false;
        if (!items) return true;
        if (items->kind != nrbf::Object::Kind::Array) return Wrong(name, "an array of CharacterWingData");
        out.resize(size);
        // The elements share one class, so its name and member are looked up once.
        std::uint32_t wingMeta = kNone, wingIndex = kNone;
        for (std::uint32_t i = 0; i < size; ++i) {
            const nrbf::Object* e = g_.Target(g_.values[items->firstValue + i]);
            if (!e || e->kind != nrbf::Object::Kind::Class) return Wrong(name, "CharacterWingData elements");
            if (e->meta != wingMeta) {
                const nrbf::ClassMeta& m = g_.MetaOf(*e);
                if (m.name != "CharacterWingData") return Wrong(name, "CharacterWingData elements");
                wingMeta = e->meta;
                wingIndex = MemberIndex(m, "mWingData", 0);
            }
            if (wingIndex == kNone) continue;
            if (!Field(g_.values[e->firstValue + wingIndex], out[i].mWingData, name)) return false;
        }
        return true;
    }

    // A null element inside the list reads as empty text: the vector has no null strings.
    bool Field(const nrbf::Value& v, std::optional<StringList>& out, std::string_view name) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        const nrbf::Object* items = nullptr;
        std::uint32_t size = 0;
        if (!List(v, name, items, size)) return false;
        if (out) {
            out->clear();
        } else {
            out.emplace();
        }
        if (!items) return true;
        if (items->kind != nrbf::Object::Kind::Array) return Wrong(name, "a string array");
        out->resize(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            const nrbf::Value& e = g_.values[items->firstValue + i];
            if (e.IsNull()) continue;
            const nrbf::Object* s = g_.Target(e);
            if (!s || s->kind != nrbf::Object::Kind::String) return Wrong(name, "string elements");
            (*out)[i].assign(s->text);
        }
        return true;
    }

    const nrbf::Graph& g_;
    CachedLayout layouts_[4];
    std::string error_;
};

}  // namespace

void EncodeGameData(const GameData& record, std::vector<std::uint8_t>& out) {
    out.clear();
    GraphWriter(out).Write(record);
}

std::vector<std::uint8_t> EncodeGameData(const GameData& record) {
    std::vector<std::uint8_t> out;
    out.reserve(8192);
    EncodeGameData(record, out);
    return out;
}

engine::Result<void> DecodeGameData(std::span<const std::uint8_t> bytes, GameData& out, nrbf::Graph& graph) {
    nrbf::ReadError error;
    if (!nrbf::Read(bytes, graph, error))
        return engine::Fail(error.message + " at byte " + std::to_string(error.offset));
    return GraphReader(graph).Read(out);
}

engine::Result<GameData> DecodeGameData(std::span<const std::uint8_t> bytes) {
    nrbf::Graph graph;
    engine::Result<GameData> record{GameData{}};  // read in place: the record is not moved on return
    if (auto r = DecodeGameData(bytes, *record, graph); !r) return engine::Fail(r.error());
    return record;
}

}  // namespace services
