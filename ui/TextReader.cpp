/*
 * Loads the translation file into one entry per language and publishes the result through Instance
 * and numberOfLanguages. Awake sets Instance before it calls Load; Load clears the old data, reads
 * the file and hands its text to LoadFromText, which parses and stores it.
 */
#include "ui/TextReader.h"

#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "ui/LanguageTable.h"

namespace Localization {

void TextReader::Register(engine::Registry& r) {
    r.Class<TextReader>("TextReader")
        .Field("resourceFileName", &TextReader::resourceFileName)
        .Operation("Load", &TextReader::Load);
    r.Static("TextReader.numberOfLanguages", &TextReader::numberOfLanguages);
}

void TextReader::Awake() {
    Instance = this;
    if (engine::World* w = engine::World::Current()) w->DontDestroyOnLoad(&transform().root().gameObject());
    if (!resourceFileName.empty()) Load();
}

void TextReader::OnDestroy() {
    // A later reader's Awake replaces Instance, so an older one being destroyed must not clear it.
    if (Instance == this) Instance = nullptr;
}

void TextReader::Load() {
    multiLanguageTextAsset = engine::Application::AssetsPath() + "/" + resourceFileName + ".txt";
    // Cleared before the file is opened, so a failed reload leaves no languages from the previous
    // table.
    allLanguages.clear();
    splitTextsIntoLines.clear();
    allLangCombinedText.clear();
    numberOfLanguages = 0;
    std::ifstream in(multiLanguageTextAsset, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes: inserting no characters sets the fail bit on text, not on in.
    if (!in || in.bad()) {
        engine::Log::Error("language")
            << resourceFileName << ": cannot read " << multiLanguageTextAsset << "; every text is empty";
        return;
    }
    LoadFromText(text.str(), resourceFileName);
}

void TextReader::LoadFromText(std::string text, const std::string& source) {
    allLangCombinedText = std::move(text);
    LanguageTable table = ParseLanguageTable(allLangCombinedText);
    // A parse error does not stop the load; whatever the parser returned is still stored.
    if (!table.error.empty()) engine::Log::Error("language") << source << ": " << table.error;
    splitTextsIntoLines = std::move(table.lines);
    allLanguages = std::move(table.languages);
    numberOfLanguages = static_cast<int>(allLanguages.size());
    if (allLanguages.empty())
        engine::Log::Error("language") << source << ": the header names no language; every text is empty";
    else
        engine::Log::Info("language")
            << source << ": " << numberOfLanguages << " languages, " << table.rows << " rows";
}

}  // namespace Localization
