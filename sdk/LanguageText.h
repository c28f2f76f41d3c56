#pragma once
// The services layer's way to the game's translations. The localisation component ("LanguageHandler")
// lives in a module above this one, so it installs its look-up here when it is created and removes it
// when it goes. While no look-up is installed, or no live "LanguageHandler" exists, every text is its
// English key and the language counts as English (index 0).
#include <functional>
#include <string>

namespace sdk {

class LanguageText {
public:
    using Lookup = std::function<std::string(const std::string& englishKey)>;
    using Index = std::function<int()>;

    static void Install(Lookup lookup, Index currentLanguageIndex);
    static void Uninstall();
    static bool Available();
    // The key's text in the current language; the key itself while translations are unavailable.
    static std::string Get(const std::string& englishKey);
    static int CurrentLanguageIndex();
};

}  // namespace sdk
