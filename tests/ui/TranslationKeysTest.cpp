// The shipped table holds a text in every language for every key the game looks up: the observer
// keys of every scene and prefab, the literals passed to the look-ups in the code, and the message
// tables of the services layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/text/TextLayout.h"
#include "sdk/MessageKeys.h"
#include "ui/LanguageTable.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = HR_SOURCE_DIR;

// Binary mode keeps a carriage return visible to the line-ending check below. A file that cannot
// be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Walks the whole document and notes the "key" of each object whose "type" ends in Observer or
// Observer3D. A key found twice keeps its first place, since emplace does not overwrite.
void CollectObserverKeys(const nlohmann::json& j, const std::string& where,
                         std::map<std::string, std::string>& keys) {
    if (j.is_object()) {
        if (j.contains("type") && j["type"].is_string() && j.contains("key") && j["key"].is_string()) {
            const std::string type = j["type"];
            // The length test must come first: for a type shorter than 8 characters, size() - 8
            // would wrap round and compare would throw.
            if (type.size() >= 8 && type.compare(type.size() - 8, 8, "Observer") == 0)
                keys.emplace(j["key"], where);
            // Observer3D does not end in "Observer", so it needs a test of its own, with 10
            // characters.
            if (type.size() >= 10 && type.compare(type.size() - 10, 10, "Observer3D") == 0)
                keys.emplace(j["key"], where);
        }
        // Goes on into the values even after a match, because observers may be nested at any
        // depth.
        for (const auto& [k, v] : j.items()) CollectObserverKeys(v, where, keys);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectObserverKeys(v, where, keys);
    }
}

// Every key looked up, with where it was found.
std::map<std::string, std::string> KeysLookedUp() {
    std::map<std::string, std::string> keys;
    for (const char* folder : {"assets/scenes", "assets/prefabs"})
        for (const auto& e : fs::directory_iterator(kSource / folder))
            if (e.path().extension() == ".json")
                CollectObserverKeys(nlohmann::json::parse(Read(e.path())), e.path().filename().string(),
                                    keys);
    // Matches only a string literal as the first argument: Translate("BACK") gives BACK as group
    // 2, while a key held in a variable is not seen. The backslash before the last quote keeps the
    // raw string from ending at the bracket and quote of the group.
    const std::regex lookup(R"((GetCurrentLanguageText|Translate|LanguageText::Get)\(\s*"([^"]+)\")");
    for (const char* folder : {"gameplay", "menu", "sdk", "services", "ui"})
        for (const auto& e : fs::recursive_directory_iterator(kSource / folder)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            const std::string text = Read(e.path());
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m)
                keys.emplace((*m)[2].str(), e.path().filename().string());
        }
    // Keys in these tables are not written as literals inside a look-up call, so the pattern above
    // cannot find them there.
    for (std::string_view k : sdk::kRewardPhrases) keys.emplace(std::string(k), "reward phrases");
    for (const auto& [package, k] : sdk::kShareAppNotInstalled) keys.emplace(std::string(k), "share toasts");
    for (std::string_view k : sdk::kTranslatedMessages) keys.emplace(std::string(k), "messages");
    return keys;
}

TEST(TranslationTable, HasItsFormLfOnlyNoFinalLfFullRowsUniqueNamesAndKeys) {
    const std::string text = Read(kSource / "assets/MultiLanguageData.txt");
    // Also catches a missing file, and must stop the test, since back() on an empty string is
    // undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    const auto table = Localization::ParseLanguageTable(text);
    EXPECT_EQ(table.error, "");
    // Must stop the test when it fails, because the next lines index the first two languages.
    ASSERT_GE(table.languages.size(), 2u);
    EXPECT_EQ(table.languages[0].name, "ENGLISH");
    EXPECT_EQ(table.languages[1].name, "HINDI");
    std::set<std::string> names, keys;
    for (const auto& l : table.languages) EXPECT_TRUE(names.insert(l.name).second) << l.name;
    for (std::size_t i = 1; i < table.lines.size(); ++i) {
        // In a line without a tab, find gives npos and the whole line counts as the key.
        const std::string key = table.lines[i].substr(0, table.lines[i].find('\t'));
        EXPECT_TRUE(keys.insert(key).second) << "repeated key " << key;
        EXPECT_EQ(table.languages[0].ValueOfKey(key), key) << "English repeats its key";
    }
}

TEST(TranslationTable, EveryKeyLookedUpHasATextInEveryLanguage) {
    const auto table = Localization::ParseLanguageTable(Read(kSource / "assets/MultiLanguageData.txt"));
    const auto keys = KeysLookedUp();
    // Without this, a scan that found nothing would let the loops below pass without checking a
    // thing.
    ASSERT_GT(keys.size(), 60u) << "the scan found the scenes' observers";
    for (const auto& [key, where] : keys)
        for (const auto& language : table.languages)
            EXPECT_FALSE(language.ValueOfKey(key).empty())
                << "\"" << key << "\" (" << where << ") in " << language.name;
}

TEST(TranslationTable, EveryTextIsDrawnWithoutAMissingGlyph) {
    const auto table = Localization::ParseLanguageTable(Read(kSource / "assets/MultiLanguageData.txt"));
    for (const auto& language : table.languages)
        for (const auto& [key, text] : language.keyValuePair) {
            const auto& shaped =
                engine::text::TextLayout::Instance().Shape(text, engine::text::FontLibrary::kDefaultFace);
            // Glyph 0 is what a font gives for a character it does not have, so one such glyph
            // means the player would see a placeholder box or a gap.
            for (const auto& g : shaped.glyphs)
                EXPECT_NE(g.glyph, 0u) << "\"" << text << "\" (" << language.name << ")";
        }
}

}  // namespace
