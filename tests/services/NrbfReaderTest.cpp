/*
 * Builds binary object streams by hand with the writer, reads them back and checks either the
 * resulting graph or the exact reason for refusal. Well-formed streams cover references to later
 * objects, runs of nulls, members in a different order and tables that grow during a read; broken
 * ones cover bad counts, ids, cycles, nesting and truncation. Some tests stop at the graph from
 * Read, others go on through DecodeGameData, which matches members to the game record by name. Ids
 * must agree between the header, the objects and the references, so most streams use 1 for the
 * root and 2 for the library.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GameDataSamples.h"
#include "services/GameDataFile.h"
#include "services/nrbf/NrbfReader.h"
#include "services/nrbf/NrbfWriter.h"

using namespace nrbf;

namespace {

constexpr std::string_view kList = "System.Collections.Generic.List`1[[System.Int32]]";

// A small graph: root "GameData" with one list member, written by build between the root's members and
// the message end.
std::vector<std::uint8_t> Build(const std::function<void(Writer&)>& members,
                                const std::function<void(Writer&)>& objects) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    // Names object 1 as the root, which is the id the class record below carries.
    w.Header(1);
    w.Library(2, "Lib");
    // The root has a single member, so the members callback must write exactly one value; a second
    // one would be taken for a separate record.
    const MemberInfo root[] = {{"mMissionsData", BinaryType::SystemClass, PrimitiveType::None, kList}};
    w.ClassWithMembersAndTypes(1, "GameData", root, 2);
    members(w);
    objects(w);
    w.MessageEnd();
    return out;
}

// Writes a list object whose items live in an array of their own: the caller must also write an
// array under itemsId. The size is passed separately, so it can be smaller than the array, as in a
// list with spare capacity.
void IntList(Writer& w, std::int32_t id, std::int32_t itemsId, std::int32_t size) {
    const MemberInfo m[] = {{"_items", BinaryType::PrimitiveArray, PrimitiveType::Int32},
                            {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                            {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
    w.ClassWithMembersAndTypes(id, kList, m, 0);
    w.Reference(itemsId);
    w.Int32(size);
    w.Int32(0);
}

// Gives the refusal message, or empty text when the read succeeds, so a broken stream that is
// wrongly accepted also fails a comparison with its expected message.
std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
    nrbf::Graph g;
    nrbf::ReadError e;
    return Read(bytes, g, e) ? std::string() : e.message;
}

}  // namespace

// Neither target exists yet when its reference is read: the root points to list 5, which points to
// array 9. The size of 2 then cuts the items 7, 8, 0 down to 7, 8.
TEST(NrbfReader, FollowsReferencesToObjectsWrittenLater) {
    auto bytes = Build([](Writer& w) { w.Reference(5); },
                       [](Writer& w) {
                           IntList(w, 5, 9, 2);
                           const std::int32_t items[] = {7, 8, 0};
                           w.ArrayOfInt32(9, items);
                       });
    auto r = services::DecodeGameData(bytes);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->mMissionsData, (std::vector<std::int32_t>{7, 8}));  // _items longer than _size
}

TEST(NrbfReader, ReadsNullRunsInArrays) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.Header(1);
    w.Library(2, "Lib");
    const MemberInfo root[] = {{"names", BinaryType::StringArray}};
    w.ClassWithMembersAndTypes(1, "GameData", root, 2);
    w.Reference(3);
    // The 300 slots must be filled exactly: "a" at 0, two nulls at 1 and 2, "b" at 3, and 296
    // nulls from 4 to 299.
    w.ArrayOfString(3, 300);
    w.String(4, "a");
    w.Nulls(2);
    w.String(5, "b");
    w.Nulls(296);  // past 255: the long form
    w.MessageEnd();
    nrbf::Graph g;
    nrbf::ReadError e;
    ASSERT_TRUE(Read(out, g, e)) << e.message;
    // Two hops: the member holds a reference, and Target turns that into the array object it
    // names.
    const Object* array = g.Target(*g.Member(g.objects[g.root], "names"));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->valueCount, 300u);
    auto v = g.ValuesOf(*array);
    EXPECT_EQ(g.Target(v[0])->text, "a");
    EXPECT_TRUE(v[1].IsNull());
    EXPECT_EQ(g.Target(v[3])->text, "b");
    EXPECT_TRUE(v[299].IsNull());
}

// Each hostile file must be refused with a reason, never crash, hang or allocate much.
TEST(NrbfReader, RefusesHostileGraphs) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    auto withTail = [](std::vector<std::uint8_t> b, std::vector<std::uint8_t> tail) {
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    const auto good = Build([](Writer& w) { w.Null(); }, [](Writer&) {});
    // Claims over two thousand million strings and supplies none. The count has to be judged
    // against the bytes left before anything is allocated for it.
    std::vector<std::uint8_t> hugeCount =
        Build([](Writer& w) { w.Reference(3); }, [](Writer& w) { w.ArrayOfString(3, 0x7FFFFFFF); });
    std::vector<std::uint8_t> negative =
        Build([](Writer& w) { w.Reference(3); }, [](Writer& w) { w.ArrayOfString(3, -1); });
    // A run of three nulls in an array of two, which would write one slot past its end.
    std::vector<std::uint8_t> nullRunTooLong = Build([](Writer& w) { w.Reference(3); },
                                                     [](Writer& w) {
                                                         w.ArrayOfString(3, 2);
                                                         w.Nulls(3);
                                                     });
    // The numbers agree here: 100 runs of 20,000,000 nulls fill the 2,000,000,000 slots exactly. A
    // check of runs against the array would pass, so the refusal must come from the size of the
    // data.
    std::vector<std::uint8_t> nullRunsForever = Build([](Writer& w) { w.Reference(3); },
                                                      [](Writer& w) {
                                                          w.ArrayOfString(3, 2000000000);
                                                          for (int i = 0; i < 100; ++i) w.Nulls(20000000);
                                                      });
    std::vector<std::uint8_t> deep;
    {
        Writer w(deep);
        w.Header(1);
        w.Library(2, "Lib");
        const MemberInfo m[] = {{"next", BinaryType::Object}};
        // Each object sits inline in the "next" member of the one before, so a recursive reader
        // goes 100 levels down. The first object defines the class and the rest reuse it by id,
        // with ids of their own from -3 (i = 1) to -101 (i = 99).
        for (int i = 0; i < 100; ++i) {
            if (i == 0) {
                w.ClassWithMembersAndTypes(1, "GameData", m, 2);
            } else {
                w.ClassWithId(-(i + 2), 1);
            }
        }
        w.Null();
        w.MessageEnd();
    }
    // The expected text is compared exactly, so a row also fails if the stream is refused for some
    // other reason. In "cycle", list 3 names itself as its items; in the longer one, 3 points to 4
    // and 4 back to 3. "id past the file" does define the object it refers to, so the size of the
    // id alone gets it refused.
    const Case cases[] = {
        {"empty", {}, "no stream header"},
        {"bytes after the end", withTail(good, {0}), "bytes after the message end"},
        {"unknown record", Build([](Writer& w) { w.Null(); }, [](Writer& w) { w.Int32(99); }),
         "unknown record type"},
        {"record 21", Build([](Writer& w) { w.Null(); }, [](Writer& w) { w.Int32(21); }),
         "unknown record type"},
        {"undefined reference", Build([](Writer& w) { w.Reference(7); }, [](Writer&) {}),
         "reference to an object never defined"},
        {"duplicate id",
         Build([](Writer& w) { w.Reference(3); },
               [](Writer& w) {
                   w.String(3, "a");
                   w.String(3, "b");
               }),
         "duplicate object id"},
        {"cycle", Build([](Writer& w) { w.Reference(3); }, [](Writer& w) { IntList(w, 3, 3, 0); }),
         "reference cycle"},
        {"longer cycle",
         Build([](Writer& w) { w.Reference(3); },
               [](Writer& w) {
                   IntList(w, 3, 4, 0);
                   IntList(w, 4, 3, 0);
               }),
         "reference cycle"},
        {"huge count", hugeCount, "more elements than the data can hold"},
        {"negative count", negative, "negative count"},
        {"null run past the array", nullRunTooLong, "null run past the end of the array"},
        {"null runs asking for gigabytes", nullRunsForever, "more elements than the data can hold"},
        {"deep nesting", deep, "objects nested too deeply"},
        {"class id of nothing",
         Build([](Writer& w) { w.Reference(3); }, [](Writer& w) { w.ClassWithId(3, 77); }),
         "class id of no earlier class object"},
        {"id past the file",
         Build([](Writer& w) { w.Reference(100000); }, [](Writer& w) { w.String(100000, ""); }),
         "object id out of range"},
        {"undefined library",
         Build([](Writer& w) { w.Reference(3); },
               [](Writer& w) {
                   const MemberInfo m[] = {{"x", BinaryType::Primitive, PrimitiveType::Int32}};
                   w.ClassWithMembersAndTypes(3, "X", m, 9);
                   w.Int32(0);
               }),
         "reference to a library never defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.bytes), c.error);
    }
}

TEST(NrbfReader, RefusesAStringLengthPastTheEnd) {
    auto bytes = services::EncodeGameData(samples::MakeRecord(false));
    // The library name's length byte follows the header (17 bytes), the record type and the id.
    ASSERT_EQ(bytes[17], 12);
    // Lengths are stored seven bits to a byte, the top bit meaning that more follow. Two 0xFF
    // bytes set the lowest fourteen bits, so the length is at least 16,383.
    bytes[22] = 0xFF;
    bytes[23] = 0xFF;
    EXPECT_EQ(ErrorOf(bytes), "length past the end of the data");
}

// Tries each proper prefix, from no bytes to all but the last. The graph is reused throughout, so
// a refused read must also leave it fit for the next one.
TEST(NrbfReader, EveryCutOfARealFileIsRefused) {
    const auto bytes = services::EncodeGameData(samples::MakeRecord(true));
    nrbf::Graph g;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        nrbf::ReadError e;
        ASSERT_FALSE(Read(std::span(bytes.data(), n), g, e)) << "cut at " << n;
    }
}

// Members are matched by name, in any order; unknown ones are skipped and missing ones keep defaults.
TEST(NrbfReader, MatchesGameDataMembersByName) {
    // Builds the same record with isRated declared as the given type. The value written follows
    // the declaration, so the stream stays well formed and only the type can be at fault.
    auto file = [](PrimitiveType isRatedType) {
        std::vector<std::uint8_t> out;
        Writer w(out);
        w.Header(1);
        w.Library(7, "Some.Other.Library, Version=9.9");
        const MemberInfo m[] = {{"extra", BinaryType::Primitive, PrimitiveType::Int32},
                                {"miniMoregamesVersion", BinaryType::Primitive, PrimitiveType::Int32},
                                {"isRated", BinaryType::Primitive, isRatedType}};
        w.ClassWithMembersAndTypes(1, "GameData", m, 7);
        // Values follow in the order the members were declared: 99 for the unknown "extra", which
        // is skipped, 5 for miniMoregamesVersion, then isRated.
        w.Int32(99);
        w.Int32(5);
        if (isRatedType == PrimitiveType::Boolean) {
            w.Bool(true);
        } else {
            w.Int32(1);
        }
        w.MessageEnd();
        return out;
    };
    auto r = services::DecodeGameData(file(PrimitiveType::Boolean));
    ASSERT_TRUE(r.ok()) << r.error();
    // Starts from the defaults, so the comparison also checks that members absent from the file
    // were left alone.
    services::GameData want;
    want.isRated = true;
    want.miniMoregamesVersion = 5;
    EXPECT_TRUE(*r == want);

    auto wrong = services::DecodeGameData(file(PrimitiveType::Int32));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(), "isRated: expected a Boolean");
}

// A nested array that needs far more values than a file of its length usually holds moves the value
// table while the root's members are still being read; the members after it must land in the moved table.
TEST(NrbfReader, KeepsEveryMemberWhenANestedArrayOutgrowsTheTables) {
    // The array has one slot more than the nulls, for "last". With 60,000 nulls that string is at
    // index 60000, and the root's second member comes after the whole array.
    auto file = [](std::int32_t nulls) {
        std::vector<std::uint8_t> out;
        Writer w(out);
        w.Header(1);
        w.Library(2, "Lib");
        const MemberInfo root[] = {{"names", BinaryType::StringArray}, {"after", BinaryType::String}};
        w.ClassWithMembersAndTypes(1, "GameData", root, 2);
        w.ArrayOfString(3, nulls + 1);  // inline, inside the root
        w.Nulls(nulls);
        w.String(4, "last");
        w.String(5, "after");
        w.MessageEnd();
        return out;
    };
    // The graph's texts point into the bytes, so both files stay alive while it is read.
    const auto small = file(1), large = file(60000);
    nrbf::Graph reused;
    nrbf::ReadError e;
    ASSERT_TRUE(Read(small, reused, e)) << e.message;  // a small file first: tables sized for it
    // A new graph and one already sized by the small file grow their tables from different
    // starting points, so both are tried.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh graph" : "reused graph");
        nrbf::Graph own;
        nrbf::Graph& g = fresh ? own : reused;
        ASSERT_TRUE(Read(large, g, e)) << e.message;
        const Object& root = g.objects[g.root];
        const Object* names = g.Target(*g.Member(root, "names"));
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->valueCount, 60001u);
        EXPECT_TRUE(g.ValuesOf(*names)[59999].IsNull());
        EXPECT_EQ(g.Target(g.ValuesOf(*names)[60000])->text, "last");
        const Object* after = g.Target(*g.Member(root, "after"));
        // If the root's second value had been written to the table's old place, this member would
        // be missing or wrong.
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->text, "after");
    }
}

// Lists are found by member name in each list class, whatever the order of its members; two lists of one
// class share its layout, and a class without _size is refused even after other lists read well.
TEST(NrbfReader, ReadsListsThroughEachListClassByName) {
    // The name of the second list's size member is the parameter; "_count" makes that one class
    // unreadable as a list and changes nothing else.
    auto file = [](std::string_view sizeName) {
        std::vector<std::uint8_t> out;
        Writer w(out);
        w.Header(1);
        w.Library(2, "Lib");
        const MemberInfo root[] = {{"mMissionsData", BinaryType::SystemClass, PrimitiveType::None, kList},
                                   {"mMissionsRewards", BinaryType::SystemClass, PrimitiveType::None, kList},
                                   {"mMissionsTargets", BinaryType::SystemClass, PrimitiveType::None, kList}};
        w.ClassWithMembersAndTypes(1, "GameData", root, 2);
        w.Reference(3);
        w.Reference(4);
        w.Reference(5);
        IntList(w, 3, 6, 2);
        // A class of its own with the members in reverse, so a reader that kept the first list's
        // positions would take the version for the items.
        const MemberInfo reversed[] = {{"_version", BinaryType::Primitive, PrimitiveType::Int32},
                                       {sizeName, BinaryType::Primitive, PrimitiveType::Int32},
                                       {"_items", BinaryType::PrimitiveArray, PrimitiveType::Int32}};
        w.ClassWithMembersAndTypes(4, "ReversedList", reversed, 0);
        w.Int32(0);
        w.Int32(1);
        w.Reference(7);
        // Brings no member list of its own, so the values must follow the order of list 3: items,
        // size, version.
        w.ClassWithId(5, 3);  // the first list's class again
        w.Reference(8);
        w.Int32(3);
        w.Int32(0);
        // The third array has four items but its list a size of 3, so 23 must not appear in the
        // result.
        const std::int32_t a[] = {1, 2}, b[] = {10}, c[] = {20, 21, 22, 23};
        w.ArrayOfInt32(6, a);
        w.ArrayOfInt32(7, b);
        w.ArrayOfInt32(8, c);
        w.MessageEnd();
        return out;
    };
    auto r = services::DecodeGameData(file("_size"));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->mMissionsData, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r->mMissionsRewards, (std::vector<std::int32_t>{10}));
    EXPECT_EQ(r->mMissionsTargets, (std::vector<std::int32_t>{20, 21, 22}));

    auto wrong = services::DecodeGameData(file("_count"));
    ASSERT_FALSE(wrong.ok());
    // The message names the second list, which shows that the first was read without complaint and
    // that its layout was not applied to a different class.
    EXPECT_EQ(wrong.error(), "mMissionsRewards: expected a list with _items and _size");
}
