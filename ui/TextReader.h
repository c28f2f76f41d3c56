#pragma once
// Reads the translation table once, when it is created, and keeps one Language per column for the
// whole run (its object survives scene loads).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "ui/Language.h"

namespace engine {
class Registry;
}

namespace Localization {

class TextReader : public engine::Behaviour {
public:
    static inline TextReader* Instance = nullptr;
    static inline int numberOfLanguages = 0;

    std::string multiLanguageTextAsset;  // the resource's path as loaded
    std::string allLangCombinedText;
    std::vector<std::string> splitTextsIntoLines;
    std::vector<Language> allLanguages;
    std::string resourceFileName = "MultiLanguageData";  // empty: nothing is loaded at creation

    // The table from the assets folder's <resourceFileName>.txt. A missing or unreadable resource
    // leaves no languages (one error line); a short line ends the table there (one error line).
    void Load();
    // Reads a table from its text (Load, and tests); `source` names it in messages.
    void LoadFromText(std::string text, const std::string& source);

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace Localization
