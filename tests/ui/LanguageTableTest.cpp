/*
 * Feeds tab-separated text to ParseLanguageTable and checks the languages, row count, lookups and
 * error that come back. Each entry of Cases runs as a test of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/LanguageTable.h"

using Localization::LanguageTable;
using Localization::ParseLanguageTable;

namespace {

struct TableCase {
    const char* name;
    std::string text;
    std::vector<std::string> languages;
    // Data lines accepted, without the header. A repeated key still counts, so two lines for A
    // give 2 although only the first can be looked up.
    int rows;
    // (language index, key, text) that must hold; an empty text means "absent".
    std::vector<std::tuple<int, std::string, std::string>> lookups;
    std::string errorHas;  // empty: no error
};

std::vector<TableCase> Cases() {
    return {
        {"TwoLanguages",
         "Key\tEnglish\tHindi\nPLAY\tPLAY\tखेलें",
         {"ENGLISH", "HINDI"},
         1,
         {{1, "PLAY", "खेलें"}, {0, "PLAY", "PLAY"}, {1, "BACK", ""}},
         ""},
        {"NamesTrimmedAndUpperCased", "Title\t english \tHindi  \nA\ta\tb", {"ENGLISH", "HINDI"}, 1, {}, ""},
        {"RepeatedKeyKeepsTheFirstRow",
         "Key\tEnglish\nA\tfirst\nA\tsecond",
         {"ENGLISH"},
         2,
         {{0, "A", "first"}},
         ""},
        {"ShortLineEndsTheTable",
         "Key\tEnglish\tHindi\nA\ta\tअ\nB\tb\nC\tc\tस",
         {"ENGLISH", "HINDI"},
         1,
         {{1, "A", "अ"}, {1, "C", ""}},
         "line 3"},
        {"CarriageReturnStaysInTheLastValue",
         "Key\tEnglish\tHindi\r\nA\ta\tअ\r\nB\tb\tब",
         {"ENGLISH", "HINDI"},
         2,
         {{0, "A", "a"}, {1, "A", "अ\r"}, {1, "B", "ब"}},
         ""},
        {"FinalLineFeedIsAShortLine", "Key\tEnglish\nA\ta\n", {"ENGLISH"}, 1, {{0, "A", "a"}}, "line 3"},
        {"ExtraFieldsAreIgnored", "Key\tEnglish\nA\ta\tstray", {"ENGLISH"}, 1, {{0, "A", "a"}}, ""},
        {"Empty", "", {}, 0, {}, ""},
        {"HeaderOnly", "Key\tEnglish\tHindi", {"ENGLISH", "HINDI"}, 0, {{0, "Key", ""}}, ""},
    };
}

class LanguageTableParse : public ::testing::TestWithParam<TableCase> {};

TEST_P(LanguageTableParse, GivesLanguagesRowsAndTexts) {
    const TableCase& c = GetParam();
    const LanguageTable t = ParseLanguageTable(c.text);
    std::vector<std::string> names;
    for (const auto& l : t.languages) names.push_back(l.name);
    EXPECT_EQ(names, c.languages);
    EXPECT_EQ(t.rows, c.rows);
    for (const auto& [index, key, text] : c.lookups) {
        // A wrong language list does not stop the test above, so the index is checked before it is
        // used.
        ASSERT_LT(index, static_cast<int>(t.languages.size()));
        const auto& language = t.languages[static_cast<std::size_t>(index)];
        EXPECT_EQ(language.ValueOfKey(key), text) << key;
        EXPECT_EQ(language.HasKey(key), !text.empty()) << key;
    }
    if (c.errorHas.empty())
        EXPECT_EQ(t.error, "");
    else
        EXPECT_NE(t.error.find(c.errorHas), std::string::npos) << t.error;
}

INSTANTIATE_TEST_SUITE_P(Tables, LanguageTableParse, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TableCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique, so case names have no spaces.
                             return std::string(i.param.name);
                         });

}  // namespace
