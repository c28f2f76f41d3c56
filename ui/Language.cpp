/*
 * Looks up and adds the texts of one language by key.
 */
#include "ui/Language.h"

namespace Localization {

const std::string& Language::ValueOfKey(const std::string& key) const {
    // Static, so that the returned reference outlives the call.
    static const std::string kNone;
    auto it = keyValuePair.find(key);
    return it == keyValuePair.end() ? kNone : it->second;
}

void Language::SetKeyValue(std::string key, std::string value) {
    keyValuePair.emplace(std::move(key), std::move(value));
}

}  // namespace Localization
