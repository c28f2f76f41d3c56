/*
 * Keeps a dropdown in step with the current language: Awake fills empty options from the loaded
 * table, Update corrects the shown entry, and SelectLanguage passes the chosen name to
 * LanguageHandler.
 */
#include "ui/SelectLanguageHandler.h"

#include "engine/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "ui/LanguageHandler.h"
#include "ui/TextReader.h"

void SelectLanguageHandler::Register(engine::Registry& r) {
    r.Class<SelectLanguageHandler>("SelectLanguageHandler")
        .Field("dropDownListMultiLanguage", &SelectLanguageHandler::dropDownListMultiLanguage)
        .Operation("SelectLanguage", &SelectLanguageHandler::SelectLanguage);
}

void SelectLanguageHandler::Awake() {
    engine::Dropdown* dd = dropDownListMultiLanguage.Get();
    if (!dd) return;
    // Options already present are kept; an index selects the right entry only if they follow the
    // order of allLanguages.
    if (dd->options.empty() && Localization::TextReader::Instance)
        for (const auto& language : Localization::TextReader::Instance->allLanguages)
            dd->options.push_back(language.name);
    dd->SetValueWithoutNotify(LanguageHandler::EffectiveLanguageIndex());
}

void SelectLanguageHandler::Update() {
    engine::Dropdown* dd = dropDownListMultiLanguage.Get();
    const int current = LanguageHandler::EffectiveLanguageIndex();
    // An open list is left alone so the entry does not change under the user; once closed, a
    // choice that did not become current is replaced here.
    if (dd && !dd->expanded && dd->value != current) dd->SetValueWithoutNotify(current);
}

void SelectLanguageHandler::SelectLanguage() {
    engine::Dropdown* dd = dropDownListMultiLanguage.Get();
    LanguageHandler* handler = LanguageHandler::Instance();
    if (!dd || !handler) return;
    // The caption wins over the options; the range check covers a value of -1 or an empty list.
    std::string name;
    if (const engine::Text* caption = dd->captionText.Get())
        name = caption->text;
    else if (dd->value >= 0 && dd->value < static_cast<int>(dd->options.size()))
        name = dd->options[static_cast<std::size_t>(dd->value)];
    handler->SetLanguageIndex(name);
}
