/*
 * Checks how a language is chosen and how the choice reaches labels, meshes, pictures, a dropdown,
 * a picker board and reward toasts. Install supplies a table with English, Hindi and Spanish as
 * columns 0, 1 and 2; the chosen column is kept in PlayerPrefs, and observers receive the text for
 * their key in that column. Stepping the world lets the handler start and make its start-up
 * choice, so tests that depend on that choice step first. Preferences, the log and the handler's
 * observer list are shared state, so a test that installs a second table resets the handler in
 * between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/scene/TextMesh.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/BridgeManager_Velmora.h"
#include "tests/ui/LocalisationFixture.h"
#include "ui/LanguageSelection.h"
#include "ui/Observer.h"
#include "ui/SelectLanguageHandler.h"

using engine::GameObject;
using engine::Log;
using engine::LogLevel;
using engine::PlayerPrefs;
using namespace l10n_test;

namespace {

// Holds the chosen column, counted from zero after the key column; an absent entry means nothing
// has been chosen. Lookups consult it at the time of the call, so a test can switch language by
// writing it directly.
constexpr const char* kIndexKey = "LanguageIndex";

// An observer that records what it was told, and may act on others when told.
class RecordingObserver : public Observer {
public:
    // Receives the translated texts, not the keys, in the order they arrived.
    std::vector<std::string> told;
    // Runs after the value is recorded, so a callback already finds it in told. It may stay unset.
    std::function<void()> onTold;
    void OnLanguageChanged(const std::string& value) override {
        told.push_back(value);
        if (onTold) onTold();
    }
    // The scene files written by the load test create this type by name and set its key, so it has
    // to be known to the registry along with its Observer base.
    static void Register(engine::Registry& r) {
        r.Class<RecordingObserver>("RecordingObserver").Base<Observer>();
    }
};

class LanguageHandlerTest : public LocalisationTest {
protected:
    // Registration comes before the test body, because a scene naming the type can only be loaded
    // once it is registered.
    LanguageHandlerTest() { RecordingObserver::Register(tw.registry()); }
    // The key is assigned after AddComponent, so both happen inside one batch: the observer
    // becomes active when the batch ends, with its key in place. Without the batch it could ask
    // for its text while the key is still empty.
    RecordingObserver& Recorder(const char* name, const char* key) {
        tw.world().BeginBatch();
        GameObject& go = tw.Spawn(name);
        auto& o = go.AddComponent<RecordingObserver>();
        o.key = key;
        tw.world().EndBatch();
        return o;
    }
    // Builds a translated label the same way as Recorder. Its text starts out as the key itself,
    // and by the time this returns an installed table may already have replaced it.
    engine::Text& Label(const char* name, const char* key) {
        tw.world().BeginBatch();
        GameObject& go = tw.Spawn(name);
        auto& text = go.AddComponent<engine::Text>();
        text.text = key;
        go.AddComponent<UITextObserver>().key = key;
        tw.world().EndBatch();
        return text;
    }
};

TEST_F(LanguageHandlerTest, StartUpChoiceFollowsTheStoredIndexOrTheDeviceLanguage) {
    struct Case {
        const char* what;
        int stored;  // -1: absent
        const char* device;
        int storedAfter;  // -1: absent
        const char* play;
    };
    // The table has three languages, so a stored 7 is out of range. With a Spanish device the
    // handler then picks and stores 2; with a French one nothing matches, the text is English and
    // the 7 is left alone.
    const Case cases[] = {
        {"stored index wins over the device", 2, "Hindi", 2, "JUGAR"},
        {"device language in another case is matched and stored", -1, "hINDI", 1, "खेलें"},
        {"unmatched device language: nothing stored, English", -1, "French", -1, "PLAY"},
        {"stored index outside the table counts as not stored", 7, "Spanish", 2, "JUGAR"},
        {"outside the table and unmatched: English, asked again next start", 7, "French", 7, "PLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Handler state and preferences outlive a row. Without both resets the index stored by one
        // row would win over the device language of the next.
        LanguageHandler::ResetState();
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt(kIndexKey, c.stored);
        engine::Application::SetSystemLanguage(c.device);
        Install();
        // The label exists before the handler starts, so the step below also has to bring it the
        // start-up language.
        engine::Text& label = Label("Label", "PLAY");
        tw.Step();  // the handler starts: the start-up choice
        // Maps an absent entry to -1, the same convention the rows use.
        EXPECT_EQ(PlayerPrefs::HasKey(kIndexKey) ? PlayerPrefs::GetInt(kIndexKey) : -1, c.storedAfter);
        EXPECT_EQ(label.text, c.play);
        // Reader and label go before the next row installs its own, so that no earlier observer or
        // table takes part in it.
        tw.world().DestroyImmediate(&reader->gameObject());
        tw.world().DestroyImmediate(&label.gameObject());
    }
}

TEST_F(LanguageHandlerTest, MissingKeysAndMissingTablesGiveEmptyTextWithOneErrorLineEach) {
    // Two different keys are asked for and one error is expected: a missing table is reported
    // once, not once per key.
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("PLAY"), "") << "no table at all";
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("BACK"), "");
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    Log::Clear();

    Install("Key");  // a header without languages
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("PLAY"), "");
    Log::Clear();
    // The first reader and the handler's state are dropped so that the full table below is loaded
    // afresh.
    tw.world().DestroyImmediate(&reader->gameObject());
    LanguageHandler::ResetState();

    Install();
    PlayerPrefs::SetInt(kIndexKey, 1);
    // Three lookups of one key give a single line. The log is not cleared before the switch to
    // English, so the count of two further down is one line for Hindi plus one for English.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Nope"), "");
    EXPECT_EQ(Log::CountContaining("missing key \"Nope\" in HINDI"), 1u);
    PlayerPrefs::SetInt(kIndexKey, 0);
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Nope"), "");
    EXPECT_EQ(Log::CountContaining("missing key \"Nope\""), 2u) << "once per key and language";
}

TEST_F(LanguageHandlerTest, ChoosingByNameOrIndex) {
    Install();
    tw.Step();
    // Surrounding blanks and letter case do not matter: this matches SPANISH, column 2.
    handler->SetLanguageIndex(std::string("  spanish "));
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey), 2);
    handler->SetLanguageIndex(std::string("Klingon"));
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey), 2) << "no match stores nothing";
    handler->SetLanguageIndex(1);
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("BACK"), "वापस");
    Log::Clear();
    // Three is the first index past the columns 0 to 2. The log was cleared just before, so the
    // single error counted below belongs to this refusal.
    handler->SetLanguageIndex(3);
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey), 1) << "an index the table lacks is refused";
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
}

TEST_F(LanguageHandlerTest, SetLanguageIndexByNameIsToldApartByItsArgument) {
    engine::Application::SetSystemLanguage("Spanish");
    Install();
    tw.Step();
    // The start-up choice has just stored 2 for Spanish; it is removed so that the checks below
    // see only what the calls by name store.
    PlayerPrefs::DeleteKey(kIndexKey);
    const auto* info = tw.registry().Find("LanguageHandler");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Overloads("SetLanguageIndex").size(), 3u);
    ASSERT_TRUE(engine::CallOperation(*handler, "SetLanguageIndex", {std::string("hindi")}));
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey, -1), 1) << "a string is a language name";
    ASSERT_TRUE(engine::CallOperation(*handler, "SetLanguageIndex", {0}));
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey, -1), 0) << "an int is a column";
    // The 0 stored by the previous call would win over the device language, so it has to go before
    // the start-up overload can be seen to choose Spanish.
    PlayerPrefs::DeleteKey(kIndexKey);
    ASSERT_TRUE(engine::CallOperation(*handler, "SetLanguageIndex", {}));
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey, -1), 2) << "none is the start-up choice (the device's Spanish)";
    // A bool is not quietly turned into column 1, although C++ itself would convert it to an int.
    EXPECT_FALSE(engine::CallOperation(*handler, "SetLanguageIndex", {true})) << "no overload takes a bool";
}

TEST_F(LanguageHandlerTest, ObserverEnabledAfterTheLoadShowsItsTextAtOnceAndLeavesWhenDisabled) {
    Install();
    PlayerPrefs::SetInt(kIndexKey, 1);
    engine::Text& label = Label("Label", "PLAY");
    EXPECT_EQ(label.text, "खेलें") << "the same frame, no step";
    // While the label is inactive the language moves on to Spanish. It keeps its Hindi text until
    // it is activated again, when it fetches the current one itself.
    label.gameObject().SetActive(false);
    handler->SetLanguageIndex(2);
    EXPECT_EQ(label.text, "खेलें") << "a disabled observer is not told";
    label.gameObject().SetActive(true);
    EXPECT_EQ(label.text, "JUGAR");
    // Switching off and on again leaves one entry, not two, so the label is not told twice per
    // change.
    EXPECT_EQ(LanguageHandler::observers.size(), 1u);
}

TEST_F(LanguageHandlerTest, AnObserverThatDestroysOrDisablesOthersNeverReachesThem) {
    Install();
    auto& a = Recorder("A", "PLAY");
    auto& b = Recorder("B", "PLAY");
    auto& c = Recorder("C", "BACK");
    // A is registered first, so it is told first and changes the list while the handler is still
    // going through it. The handler must neither touch the destroyed B nor tell the disabled C.
    // B's reference is dead after the update, so the checks use only A and C.
    a.onTold = [&] {
        tw.world().DestroyImmediate(&b.gameObject());
        c.SetEnabled(false);
    };
    // C may already have been told its text when it was enabled, so the check compares counts
    // instead of expecting none.
    const std::size_t cBefore = c.told.size();
    handler->UpdateLanguageText();
    EXPECT_EQ(a.told.back(), "PLAY");
    EXPECT_EQ(c.told.size(), cBefore);
    EXPECT_EQ(LanguageHandler::observers.size(), 1u);
}

TEST_F(LanguageHandlerTest, ObserversEnabledDuringASceneLoadAreToldOnceWhenItCompletes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("hr_l10n_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/BaseScene.json") << R"({"name":"BaseScene","objects":[]})";
    std::ofstream(dir / "scenes/MenuScene.json")
        << R"({"name":"MenuScene","objects":[{"name":"Title","components":[{"type":"RecordingObserver","key":"PLAY"}]},
              {"name":"Back","components":[{"type":"RecordingObserver","key":"BACK"}]}]})";
    engine::SceneManager scenes(tw.world(), dir.string(), {"BaseScene", "MenuScene"});
    Install(kSmallTable, false);
    ASSERT_TRUE(scenes.LoadSceneNow("BaseScene"));
    EXPECT_FALSE(LanguageHandler::isSceneLoading) << "the first scene's load counts too";
    // The language changes between the two loads, so the new scene's observers must come up in
    // Spanish.
    PlayerPrefs::SetInt(kIndexKey, 2);
    ASSERT_TRUE(scenes.LoadSceneNow("MenuScene"));
    for (const char* name : {"Title", "Back"}) {
        auto* o = tw.world().Find(name)->GetComponent<RecordingObserver>();
        // Exactly one call: being enabled during the load must not add a second to the one made
        // when the load completes.
        ASSERT_EQ(o->told.size(), 1u) << name;
    }
    EXPECT_EQ(tw.world().Find("Title")->GetComponent<RecordingObserver>()->told[0], "JUGAR");
    fs::remove_all(dir);
}

TEST_F(LanguageHandlerTest, DropdownShowsTheLanguageWithoutStoringItAndChoosesByCaption) {
    // French is not in the table, so the dropdown has to show English at 0 with no stored index
    // behind it.
    engine::Application::SetSystemLanguage("French");
    Install();
    tw.world().BeginBatch();
    GameObject& go = tw.Spawn("Languages");
    auto& dd = go.AddComponent<engine::Dropdown>();
    GameObject& cap = tw.Spawn("Caption", &go.transform());
    dd.captionText = &cap.AddComponent<engine::Text>();
    // Set inside the batch, so the handler has its dropdown before it becomes active.
    go.AddComponent<SelectLanguageHandler>().dropDownListMultiLanguage = &dd;
    go.GetComponent<SelectLanguageHandler>()->dropDownListMultiLanguage = &dd;
    tw.world().EndBatch();
    // Connects the dropdown to the handler by component and method name, as a listener entry, so
    // that Choose below takes the whole path to SelectLanguage.
    dd.onValueChanged.push_back({&go, "/Languages", "SelectLanguageHandler", "SelectLanguage", nullptr});
    tw.Step();
    EXPECT_EQ(dd.options, (std::vector<std::string>{"ENGLISH", "HINDI", "SPANISH"}));
    EXPECT_EQ(dd.value, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(kIndexKey)) << "a fresh start with an unmatched device stores nothing";
    // Option 1 is HINDI, and choosing it, unlike merely showing a value, stores column 1.
    dd.Choose(1);
    EXPECT_EQ(PlayerPrefs::GetInt(kIndexKey, -1), 1);
}

TEST_F(LanguageHandlerTest, BoardRefreshesEveryObserverMovesTheHighlightAndLeavesThePageStackAsItWas) {
    Install();
    tw.Step();
    tw.world().BeginBatch();
    GameObject& services = tw.Spawn("Services");
    auto& stack = services.AddComponent<services::StackManager>();
    tw.world().EndBatch();
    // This entry must outlive the board: opening takes the stack from one page to two, and closing
    // must bring it back to one.
    stack.pages.push_back({});  // a page opened before the board
    engine::Text& play = Label("Play", "PLAY");
    engine::Text& back = Label("Back", "BACK");

    tw.world().BeginBatch();
    GameObject& page = tw.Spawn("LanguagePage");
    // The page stays inactive while it is put together, so the picker has its board, sprites and
    // colours before it is first enabled.
    page.SetActive(false);
    GameObject& board = tw.Spawn("Board", &page.transform());
    std::vector<engine::Image*> buttons;
    for (const char* n : {"English", "Hindi", "Spanish"})
        buttons.push_back(&tw.Spawn(n, &board.transform()).AddComponent<engine::Image>());
    auto& picker = page.AddComponent<LanguageSelection>();
    picker.Board = &board;
    picker.normaltx = {"sprite:normal"};
    picker.hilighttx = {"sprite:hilight"};
    picker.hilightColor = {1, 0.5f, 0, 1};  // normalColor stays clear: the button keeps its own
    tw.world().EndBatch();

    // Activating the page enables the picker, which pushes an entry for it and highlights the
    // current language, English.
    page.SetActive(true);
    ASSERT_EQ(stack.pages.size(), 2u);
    EXPECT_EQ(buttons[0]->sprite.uri, "sprite:hilight");
    picker.OnLanguageSelect(1);
    EXPECT_EQ(play.text, "खेलें");
    EXPECT_EQ(back.text, "वापस");
    EXPECT_EQ(buttons[0]->sprite.uri, "sprite:normal");
    EXPECT_EQ(buttons[1]->sprite.uri, "sprite:hilight");
    // The 0.5 green comes from hilightColor, so the highlight changes the tint as well as the
    // sprite.
    EXPECT_FLOAT_EQ(buttons[1]->color.g, 0.5f);
    picker.SetEnabled(false);
    picker.SetEnabled(true);
    EXPECT_EQ(stack.pages.size(), 2u) << "already on top: not pushed again";

    stack.pages.back().fun();  // the back key closes the board through its entry
    EXPECT_FALSE(page.activeSelf());
    EXPECT_EQ(stack.pages.size(), 1u);
    // Opens the board a second time to check the other way out: the close button must also take
    // away only the board's own entry.
    page.SetActive(true);
    picker.OnCloseClick();
    EXPECT_EQ(stack.pages.size(), 1u);
}

TEST_F(LanguageHandlerTest, RewardToastsCarryTheAmountBeforeTheTranslatedPhrase) {
    Install();
    tw.Step();
    handler->SetLanguageIndex(1);
    // The number is split off, the remaining phrase is translated, and the number goes back in
    // front: 500 stays and only the words change.
    EXPECT_EQ(sdk::BridgeManager_Velmora::ToastTextFor("500 Coins Added Successfully"), "500 सिक्के जोड़े गए");
    // A toast without an amount comes back unchanged.
    EXPECT_EQ(sdk::BridgeManager_Velmora::ToastTextFor("Daily Bonus"), "Daily Bonus");
    // With fewer than 14 languages index 13 cannot be chosen, so its zero-for-amount rule never applies.
    handler->SetLanguageIndex(13);
    EXPECT_EQ(sdk::BridgeManager_Velmora::ToastTextFor("500 Coins Added Successfully"), "500 सिक्के जोड़े गए");
}

TEST_F(LanguageHandlerTest, TextObserversReachTheirTextKindOrSayOnceThatThereIsNone) {
    Install();
    tw.Step();
    handler->SetLanguageIndex(2);
    struct Case {
        const char* what;
        bool uiText, mesh;
        bool observer3D;  // a TextObserver rather than a UITextObserver
        int errors;
    };
    // A UITextObserver accepts either kind of text, while a TextObserver3D needs a mesh. The last
    // two rows have nothing to write to and expect one error.
    const Case cases[] = {
        {"UI text", true, false, false, 0},
        {"a mesh under a UI observer", false, true, false, 0},
        {"a world-space mesh", false, true, true, 0},
        {"neither kind", false, false, false, 1},
        {"no mesh for a world-space observer", false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        tw.world().BeginBatch();
        GameObject& go = tw.Spawn("Label");
        // A null pointer marks a component the row leaves out, and the text checks below skip it.
        auto* text = c.uiText ? &go.AddComponent<engine::Text>() : nullptr;
        auto* mesh = c.mesh ? &go.AddComponent<engine::TextMesh>() : nullptr;
        if (c.observer3D)
            go.AddComponent<UITextObserver3D>().key = "BACK";
        else
            go.AddComponent<UITextObserver>().key = "BACK";
        tw.world().EndBatch();
        // The observer was already told once when the batch ended, so this is its second update.
        // An error count of one therefore shows that the complaint is not repeated.
        handler->UpdateLanguageText();
        if (text) {
            EXPECT_EQ(text->text, "ATRÁS");
        }
        if (mesh) {
            EXPECT_EQ(mesh->text, "ATRÁS");
        }
        EXPECT_EQ(Log::Count(LogLevel::Error), static_cast<std::size_t>(c.errors))
            << "once, over two updates";
        // Otherwise this row's observer would still be told during the next row and could add to
        // its log.
        tw.world().DestroyImmediate(&go);
    }
}

TEST_F(LanguageHandlerTest, PictureObserversShowTheLanguagesSpriteOrKeepTheirPicture) {
    Install();
    tw.Step();
    handler->SetLanguageIndex(2);
    tw.world().BeginBatch();
    GameObject& go = tw.Spawn("Flag");
    auto& img = go.AddComponent<engine::Image>();
    img.sprite = {"sprite:flag_en"};
    auto& o = go.AddComponent<ImageObserver>();
    // Sprites are indexed by language column: 0 is English and 1 Hindi, so column 2, Spanish, is
    // past the end.
    o.sourceSprites = {{"sprite:flag_en"}, {"sprite:flag_hi"}};
    tw.world().EndBatch();
    EXPECT_EQ(img.sprite.uri, "sprite:flag_en") << "short of a sprite for Spanish: the picture stays";
    // A second update without a sprite for column 2; the log must still hold a single line about
    // it.
    handler->UpdateLanguageText();
    EXPECT_EQ(Log::CountContaining("none for language 2"), 1u);
    handler->SetLanguageIndex(1);
    EXPECT_EQ(img.sprite.uri, "sprite:flag_hi");
}

}  // namespace
