#pragma once
// One column of the translation table: its name as the header writes it (trimmed, upper case) and the
// text of every key in that language.
#include <string>
#include <string_view>
#include <unordered_map>

namespace Localization {

class Language {
public:
    std::string name;
    std::unordered_map<std::string, std::string> keyValuePair;

    // The key's text, or the empty string when the key is absent.
    const std::string& ValueOfKey(const std::string& key) const;
    bool HasKey(const std::string& key) const { return keyValuePair.count(key) != 0; }
    // Adds an entry; a key already present keeps its first text.
    void SetKeyValue(std::string key, std::string value);
};

}  // namespace Localization
