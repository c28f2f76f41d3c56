#pragma once
// A UI test world with the localisation registered and a table of the test's own, read at once.
#include <string>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "sdk/LanguageText.h"
#include "services/StackManager.h"
#include "tests/ui/UiFixture.h"
#include "ui/LanguageHandler.h"
#include "ui/RegisterUi.h"
#include "ui/TextReader.h"

namespace l10n_test {

inline constexpr const char* kSmallTable =
    "Key\tEnglish\tHindi\tSpanish\n"
    "PLAY\tPLAY\tखेलें\tJUGAR\n"
    "BACK\tBACK\tवापस\tATRÁS\n"
    "Coins Added Successfully\tCoins Added Successfully\tसिक्के जोड़े गए\tmonedas añadidas";

class LocalisationTest : public engine::testing::UiTest {
protected:
    LocalisationTest() {
        RegisterUi(tw.registry());
        services::StackManager::Register(tw.registry());
        LanguageHandler::ResetState();
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetSystemLanguage("English");
    }
    ~LocalisationTest() override {
        LanguageHandler::ResetState();
        sdk::LanguageText::Uninstall();
        engine::Application::SetSystemLanguage("");
        engine::PlayerPrefs::DeleteAll();
    }

    // The reader and handler on one object, as in the start-up scene; the handler's start-up choice
    // runs with the next frame. sceneLoaded: as if the first scene had finished loading.
    LanguageHandler& Install(const std::string& table = kSmallTable, bool sceneLoaded = true) {
        tw.world().BeginBatch();
        engine::GameObject& go = tw.Spawn("Localization");
        reader = &go.AddComponent<Localization::TextReader>();
        reader->resourceFileName = "";
        handler = &go.AddComponent<LanguageHandler>();
        tw.world().EndBatch();
        reader->LoadFromText(table, "test table");
        if (sceneLoaded) LanguageHandler::isSceneLoading = false;
        return *handler;
    }

    Localization::TextReader* reader = nullptr;
    LanguageHandler* handler = nullptr;
};

}  // namespace l10n_test
