/*
 * Checks that records, plain structs that list their members in Fields(), turn into JSON text and
 * back. Config gathers the supported kinds of field: numbers, text, an enum, lists, a nested
 * record and optionals. The Record tests fix the written form, the defaults, the error messages
 * and the rule that a failed read leaves its target alone. The RecordText tests hold the direct
 * reader and writer to the results of the slower route through a JSON tree, which also serves as
 * the fallback for texts the direct reader declines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Record.h"

using namespace engine;

namespace {

// Written as its integer. The gap between 0 and 3 would show a writer that used the position
// instead of the value.
enum class Placement { Top = 0, Bottom = 3 };

struct AdUnit {
    std::string id = "unit";
    int weight = 1;
    // Ties each JSON key to a member. A member left out here would be neither written nor read,
    // while the defaulted comparison would still look at it.
    static constexpr auto Fields() {
        return std::tuple{Field("id", &AdUnit::id), Field("weight", &AdUnit::weight)};
    }
    bool operator==(const AdUnit&) const = default;
};

struct AdData {
    bool enabled = true;
    std::vector<AdUnit> interstitial;
    static constexpr auto Fields() {
        return std::tuple{Field("enabled", &AdData::enabled), Field("interstitial", &AdData::interstitial)};
    }
    bool operator==(const AdData&) const = default;
};

// Declared out of alphabetical order so that a sorted writer shows up.
struct Config {
    int zeta = 7;
    std::string alpha = "a";
    // 64 bits wide, so it can hold whole numbers that a double would round.
    std::int64_t big = 0;
    float ratio = 0.5f;
    Placement placement = Placement::Top;
    std::vector<int> counts = {1, 2};
    AdData mAdData;
    // An empty optional is written as an empty value of its type, not as null, so the difference
    // is lost in a round trip.
    std::optional<std::string> note;
    std::optional<std::vector<std::string>> names;
    // The order of this tuple is the order of the keys in the text. A new member needs an entry
    // here as well as its declaration.
    static constexpr auto Fields() {
        return std::tuple{Field("zeta", &Config::zeta),
                          Field("alpha", &Config::alpha),
                          Field("big", &Config::big),
                          Field("ratio", &Config::ratio),
                          Field("placement", &Config::placement),
                          Field("counts", &Config::counts),
                          Field("mAdData", &Config::mAdData),
                          Field("note", &Config::note),
                          Field("names", &Config::names)};
    }
    bool operator==(const Config&) const = default;
};

}  // namespace

TEST(Record, WritesCompactTextInDeclarationOrder) {
    Config c;
    // One unit is given, to show a record nested in a list inside another record.
    c.mAdData.interstitial = {{"x", 2}};
    EXPECT_EQ(RecordToText(c),
              R"({"zeta":7,"alpha":"a","big":0,"ratio":0.5,"placement":0,"counts":[1,2],)"
              R"("mAdData":{"enabled":true,"interstitial":[{"id":"x","weight":2}]},"note":"","names":[]})");
}

TEST(Record, RoundTripsEveryKindOfField) {
    Config c;
    c.zeta = -3;
    // The \xC3\xA9 is one two-byte UTF-8 letter, and the quotes have to be escaped in the text.
    c.alpha = "h\xC3\xA9llo \"quoted\"";
    // This is 2^53 + 1, the first whole number a double cannot hold. Going through a double would
    // bring back ...992.
    c.big = 9007199254740993LL;
    // 0.1 has no exact binary form, and the comparison below is exact, so the text needs enough
    // digits to return the same float.
    c.ratio = 0.1f;
    c.placement = Placement::Bottom;
    // Empty in place of the default {1, 2}, so the reader must replace a list rather than keep or
    // extend what was there.
    c.counts = {};
    c.mAdData = {false, {{"a", 1}, {"b", 2}, {"c", 3}}};
    c.note = "n";
    c.names = std::vector<std::string>{"p", "q"};
    auto back = RecordFromText<Config>(RecordToText(c));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, c);
}

// Writing an absent optional gives "" or [], which read back as present but empty. Only an
// explicit null in the text makes the optional absent.
TEST(Record, AbsentOptionalsReadBackAsEmptyValues) {
    auto back = RecordFromText<Config>(RecordToText(Config{}));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->note, std::optional<std::string>(""));
    EXPECT_EQ(back->names, std::optional<std::vector<std::string>>(std::vector<std::string>{}));
    auto nulls = RecordFromText<Config>(R"({"note":null,"names":null})");
    ASSERT_TRUE(nulls.ok());
    EXPECT_FALSE(nulls->note.has_value());
    EXPECT_FALSE(nulls->names.has_value());
}

TEST(Record, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // The empty mAdData object is read like any record with its keys missing, so its members keep
    // their defaults too.
    auto r = RecordFromText<Config>(R"({"alpha":"b","Zeta":99,"extra":{"deep":[1]},"mAdData":{}})");
    ASSERT_TRUE(r.ok()) << r.error();
    Config expected;
    expected.alpha = "b";
    EXPECT_EQ(*r, expected);  // "Zeta" is not "zeta": keys are case-sensitive
}

TEST(Record, WrongTypesNameTheKeyPathAndLeaveTheTargetUntouched) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The path in the message counts list items from 0; the empty {} before the bad one is valid
    // and takes defaults. Range cases sit where narrowing would go wrong: 4294967296 is 2^32 and
    // would become 0, -2147483649 is one below the smallest int, and 3000000000 fits 32 bits only
    // without a sign. 1e39 is finite as a double but above the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"mAdData":{"interstitial":[{"id":"a"},{},{"id":5}]}})",
         "mAdData.interstitial[2].id: expected string, got int"},
        {R"({"zeta":"7"})", "zeta: expected int, got string"},
        {R"({"zeta":1.5})", "zeta: expected int, got float"},
        {R"({"zeta":4294967296})", "zeta: 4294967296 is out of range"},
        {R"({"zeta":-2147483649})", "zeta: -2147483649 is out of range"},
        {R"({"ratio":true})", "ratio: expected float, got bool"},
        {R"({"ratio":1e39})", "ratio: 1e+39 is out of range for float"},
        {R"({"ratio":-1e300})", "ratio: -1e+300 is out of range for float"},
        {R"({"placement":3000000000})", "placement: 3000000000 is out of range"},
        {R"({"mAdData":{"enabled":1}})", "mAdData.enabled: expected bool, got int"},
        {R"({"counts":{}})", "counts: expected array, got object"},
        {R"({"counts":[1,null]})", "counts[1]: expected int, got null"},
        {R"({"mAdData":[]})", "mAdData: expected object, got array"},
        {R"({"placement":"Top"})", "placement: expected int, got string"},
        {R"({"alpha":null})", "alpha: expected string, got null"},
        {R"([1,2])", "document: expected object, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Config target;
        // Set off its default, so a reader that reset the target to defaults before failing would
        // be caught as well.
        target.zeta = 42;
        Config before = target;
        auto r = RecordFromText(c.text, target);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(target, before);
    }
}

TEST(Record, AnErrorAfterGoodKeysAppliesNothing) {
    Config target;
    // zeta and alpha are valid and come before the bad weight, so a reader that stored fields as
    // it went would leave them changed.
    auto r =
        RecordFromText(R"({"zeta":1,"alpha":"changed","mAdData":{"interstitial":[{"weight":"x"}]}})", target);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "mAdData.interstitial[0].weight: expected int, got string");
    EXPECT_EQ(target, Config{});
}

TEST(Record, MalformedTextIsAnErrorNotAThrow) {
    // Covers empty and cut-off text, a missing value, a byte that is not UTF-8, a broken literal
    // and text after the end.
    const char* cases[] = {"", "{", R"({"zeta":})", "{\"alpha\":\"\xFF\"}", "nul", R"({"a":1}trailing)"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto r = RecordFromText<Config>(text);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("malformed JSON"), std::string::npos) << r.error();
    }
}

// Copying or writing a value recurses once per level, so nesting is capped before parsing; text of
// ordinary depth, brackets inside strings included, still reads.
TEST(Record, NestingBeyondTheCapIsAnErrorNotAStackOverflow) {
    // The brackets are balanced, so depth is the one thing wrong with this text.
    const std::string deep = "{\"note\":" + std::string(70000, '[') + std::string(70000, ']') + "}";
    auto r = RecordFromText<Config>(deep);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("nested deeper than 128 levels"), std::string::npos) << r.error();

    // 127 arrays plus the object around them make 128 levels, exactly the cap. The next line adds
    // one more array and reaches 129. No value from JsonDepthError means the depth is fine.
    const std::string atCap = std::string(127, '[') + std::string(127, ']');
    EXPECT_EQ(JsonDepthError("{\"a\":" + atCap + "}"), std::nullopt);
    EXPECT_NE(JsonDepthError("{\"a\":[" + atCap + "]}"), std::nullopt);
    // With a limit of 2, the brackets must be recognised as text. The escaped quote between them
    // does not end the string, so a scan that ignored the backslash would count the second group.
    EXPECT_EQ(JsonDepthError(R"({"alpha":"[[[[\"[[[[","zeta":1})", 2), std::nullopt);

    auto quoted = RecordFromText<Config>("{\"alpha\":\"" + std::string(1000, '{') + "\"}");
    ASSERT_TRUE(quoted.ok()) << quoted.error();
    EXPECT_EQ(quoted->alpha, std::string(1000, '{'));
}

TEST(Record, InvalidUtf8InAFieldIsReplacedWhenWritten) {
    Config c;
    c.alpha = "ok\xFF";
    std::string text;
    // The JSON library's default when writing bad UTF-8 is to throw, so the replacement has to be
    // asked for.
    ASSERT_NO_THROW(text = RecordToText(c));
    EXPECT_TRUE(RecordFromText<Config>(text).ok());
}

// The record is read straight from the text and written straight to it; the document tree stays the
// reference. Each text below either reads to the very record the tree reads, or is left to the tree,
// which names the error as before.
TEST(RecordText, TheDirectReaderAgreesWithTheTreeOnEveryText) {
    struct Case {
        const char* what;
        std::string text;
        // False means the direct reader declines the text, not that the text is bad: a repeated
        // zeta is declined, and the tree then reads 9.
        bool direct;  // read without the tree
    };
    const Case cases[] = {
        {"a full record", RecordToText(Config{}), true},
        {"spaces everywhere", " {\n\t\"zeta\" : 3 , \"counts\" : [ 4 , 5 ] , \"note\" : null }\r\n", true},
        {"unknown keys of every kind",
         R"({"x":{"a":[1,{"b":null}],"c":"\"}"},"y":[true,false,-1.5e3],"zeta":2})", true},
        // The tree keeps a repeated key's last whole value; a record read field by field into the same
        // place would keep fields the last value lacks, so repeats are the tree's to read.
        {"a repeated key goes to the tree", R"({"zeta":1,"zeta":9})", false},
        {"a repeated record, the last without a field",
         R"({"mAdData":{"interstitial":[{"id":"u"}]},"mAdData":{},"zeta":3})", false},
        {"escapes and a surrogate pair", R"({"alpha":"a\"\\\/\b\f\n\r\t\u00e9\u20ac\ud83d\ude00\u0000z"})",
         true},
        {"raw UTF-8", "{\"alpha\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}", true},
        {"minus zero and the 64-bit ends",
         R"({"zeta":-0,"big":-9223372036854775808,"names":["a"],"mAdData":{"interstitial":[{"id":"u"}]}})",
         true},
        {"a float field from an integer and an exponent", R"({"ratio":2,"counts":[]})", true},
        {"a float field from an exponent", R"({"ratio":-1.25E-2})", true},
        {"a float field from minus zero", R"({"ratio":-0})", true},
        {"an int field written as a float", R"({"zeta":1.0})", false},
        {"an int out of range", R"({"zeta":4294967296})", false},
        {"beyond 64 bits", R"({"big":18446744073709551616})", false},
        {"a wrong type, then the same key right", R"({"zeta":"x","zeta":1})", false},
        {"a lone low surrogate", R"({"alpha":"\udc00"})", false},
        {"a high surrogate alone", R"({"alpha":"\ud800x"})", false},
        {"a control character in a text", "{\"alpha\":\"a\x01\"}", false},
        {"an overlong UTF-8 form", "{\"alpha\":\"\xC0\xAF\"}", false},
        {"a byte-order mark", "\xEF\xBB\xBF{}", false},
        {"trailing text", R"({"zeta":1} x)", false},
        {"a leading zero", R"({"zeta":01})", false},
        {"a trailing comma", R"({"counts":[1,],"zeta":1})", false},
        {"an empty text", "", false},
        {"not an object", "[1]", false},
        {"a float out of range", R"({"ratio":1e39})", false},
        {"past a double's range under an unknown key", R"({"x":{"y":4e1444},"zeta":1})", false},
        {"too deep", std::string(200, '[') + std::string(200, ']'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One target for each route: tree alone, direct reader alone, and RecordFromText, which
        // combines them.
        Config viaTree, direct, combined;
        viaTree.zeta = direct.zeta = combined.zeta = 42;  // reading starts from the target's values
        const Result<void> tree = RecordFromTextViaTree(c.text, viaTree);
        EXPECT_EQ(ReadRecordTextFast(c.text, direct), c.direct);
        if (c.direct) {
            ASSERT_TRUE(tree.ok()) << tree.error();
            EXPECT_EQ(direct, viaTree);
        } else {
            // In "trailing text" the fault comes after a good zeta, so the direct reader must hold
            // its values back until the whole text has been accepted.
            EXPECT_EQ(direct.zeta, 42) << "a text left to the tree changes nothing";
        }
        if (c.direct) {
            // == treats -0.0 and 0.0 as equal, so the sign shows only in the written text.
            EXPECT_EQ(RecordToText(direct), RecordToText(viaTree)) << "down to the sign of a zero";
        }
        // Whichever route is taken inside, a caller must see the tree's outcome: the same success,
        // the same message and the same values.
        const Result<void> both = RecordFromText(c.text, combined);
        EXPECT_EQ(both.ok(), tree.ok());
        if (!tree.ok()) {
            EXPECT_EQ(both.error(), tree.error());
        }
        EXPECT_EQ(combined, viaTree);
    }
}

TEST(RecordText, TheDirectWriterGivesTheTreesBytes) {
    // Short escapes, control bytes without one, DEL, UTF-8 characters of two, three and four
    // bytes, a stray byte, and a character cut after two of its three bytes.
    const char* texts[] = {"plain",
                           "quote \" backslash \\ slash /",
                           "\b\f\n\r\t\x01\x1F\x7F",
                           "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE0\xA4\xB9\xE0\xA4\xBF",
                           "bad \xFF byte",
                           "cut \xE2\x82",
                           ""};
    for (const char* text : texts) {
        // Some texts hold control or invalid bytes, so the trace shows them in escaped form.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        Config c;
        c.alpha = text;
        c.note = text;
        c.names = std::vector<std::string>{text, "x"};
        // The smallest 64-bit value cannot be negated in its own type, which trips a writer that
        // prints a minus sign and then the positive number.
        c.big = std::numeric_limits<std::int64_t>::min();
        c.ratio = 0.1f;
        c.placement = Placement::Bottom;
        c.mAdData.interstitial = {AdUnit{text, -3}};
        for (bool ascii : {false, true})
            EXPECT_EQ(WriteRecordText(c, ascii),
                      RecordToJson(c).dump(-1, ' ', ascii, nlohmann::ordered_json::error_handler_t::replace))
                << "ascii " << ascii;
    }
}
