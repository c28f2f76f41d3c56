#include <algorithm>
#include <map>

#include "engine/Application.h"
#include "engine/Transform.h"
#include "menu/OnClickRate.h"
#include "platform/StoreApp.h"
#include "tests/menu/MenuFixture.h"
#include "ui/TextReader.h"

using namespace menu_test;
using engine::Log;

namespace {

struct RateWorld : MenuWorld {
    FakeServerData* config = nullptr;
    services::GameDataHandler* data = nullptr;
    RatePopHandler* handler = nullptr;
    RatePopUp_Velmora* page = nullptr;
    GameObject* pageObj = nullptr;
    std::vector<GameObject*> stars;

    explicit RateWorld(bool withConfig = true, bool withData = true) {
        if (withConfig) {
            config = &With<FakeServerData>("ServerDataHandler");
            config->BaseData.RatePopUp = {true, {3, 7, 10}, true};
        }
        if (withData) {
            GameObject& d = Make("GameDataHandler");
            data = &d.AddComponent<services::GameDataHandler>();
            data->SetEnabled(false);  // no file load: the record is the test's
            data->GameData = std::make_unique<services::GameData>();
        }
        tw.world().BeginBatch();
        GameObject& h = Make("RateHandler");
        handler = &h.AddComponent<RatePopHandler>();
        pageObj = &Make("RatePop");
        page = &pageObj->AddComponent<RatePopUp_Velmora>();
        handler->RatePopObj = pageObj;
        page->RateButton = &Make("Rate", pageObj);
        page->ThankYouButton = &Make("ThankYou", pageObj);
        page->LaterButton = &Make("Later", pageObj);
        for (int i = 0; i < 5; ++i) {
            GameObject& star = Make(std::to_string(i), pageObj);
            auto& b = star.AddComponent<engine::Button>();
            star.AddComponent<OnClickRate>().button = &b;
            Make("Lit", &star);
            stars.push_back(&star);
            page->Stars.push_back(&star);
        }
        pageObj->SetActive(false);
        tw.world().EndBatch();
        tw.Step();
    }
    int Lit() const {
        return static_cast<int>(std::count_if(stars.begin(), stars.end(), [](GameObject* s) {
            return s->transform().GetChild(0)->gameObject().activeSelf();
        }));
    }
    void Tap(int star) { stars[static_cast<std::size_t>(star)]->GetComponent<engine::Button>()->Click(); }
};

}  // namespace

TEST(RatePopHandler, OffersThePageOnlyAtConfiguredLevelsToUnratedPlayers) {
    struct Case {
        const char* what;
        bool config, data, enabled, rated;
        int level;
        bool shown;
    };
    const Case cases[] = {
        {"listed level", true, true, true, false, 3, true},
        {"unlisted level", true, true, true, false, 4, false},
        {"prompt disabled", true, true, false, false, 3, false},
        {"already rated", true, true, true, true, 7, false},
        {"no configuration", false, true, true, false, 3, false},
        {"no player record", true, false, true, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RateWorld w(c.config, c.data);
        if (w.config) w.config->BaseData.RatePopUp.isEnabled = c.enabled;
        if (w.data) w.data->GameData->isRated = c.rated;
        w.handler->ShowRatePopUp(c.level);
        EXPECT_EQ(w.pageObj->activeSelf(), c.shown);
    }
}

TEST(RatePopUp_Velmora, StarsLightUpToTheTappedOneAndPickTheAnswer) {
    struct Case {
        std::vector<int> taps;
        int lit;
        bool rate, thanks;
    };
    const Case cases[] = {
        {{}, 0, false, false},    {{2}, 3, false, true}, {{3}, 4, true, false},
        {{4, 1}, 2, false, true}, {{0}, 1, false, true}, {{1, 4}, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.empty() ? -1 : c.taps.back());
        RateWorld w;
        w.handler->ShowRatePopUp(3);
        w.tw.Step();
        ASSERT_TRUE(w.pageObj->activeSelf());
        EXPECT_TRUE(w.page->LaterButton->activeSelf());
        for (int t : c.taps) w.Tap(t);
        EXPECT_EQ(w.Lit(), c.lit);
        EXPECT_EQ(w.page->selectedStars, c.lit);
        EXPECT_EQ(w.page->RateButton->activeSelf(), c.rate);
        EXPECT_EQ(w.page->ThankYouButton->activeSelf(), c.thanks);
    }
}

TEST(RatePopUp_Velmora, AnswersMarkTheRatingAndNotNowLeavesItForALaterLevel) {
    RateWorld w;
    w.handler->ShowRatePopUp(3);
    w.tw.Step();
    w.Tap(4);
    w.page->CloseButton(w.pageObj);
    EXPECT_FALSE(w.pageObj->activeSelf());
    EXPECT_FALSE(w.data->GameData->isRated);
    w.handler->ShowRatePopUp(7);
    EXPECT_TRUE(w.pageObj->activeSelf());
    EXPECT_EQ(w.Lit(), 0);  // a fresh opening
    EXPECT_FALSE(w.page->RateButton->activeSelf());
    w.Tap(4);
    w.page->RateButtonClicked(w.pageObj);
    EXPECT_TRUE(w.data->GameData->isRated);
    EXPECT_EQ(CountCalls("PluginManager.RateUS"), 1);
    w.handler->ShowRatePopUp(10);
    EXPECT_FALSE(w.pageObj->activeSelf());
    // Each answer is an analytics event of its own, by name.
    std::vector<std::string> events;
    for (const std::string& c : calls)
        if (c.rfind("PluginManager.SetReachedPage(", 0) == 0) events.push_back(c);
    EXPECT_EQ(events,
              (std::vector<std::string>{"PluginManager.SetReachedPage(New_RatePop_later_Button_Clicked)",
                                        "PluginManager.SetReachedPage(New_RatePop_Rate_Button_Clicked)"}));
}

TEST(RatePopUp_Velmora, ThanksAreShownInTheCurrentLanguage) {
    RateWorld w;
    w.handler->ShowRatePopUp(3);
    w.tw.Step();
    w.Tap(1);
    w.page->ThankYouButtonClicked(w.pageObj);
    EXPECT_EQ(CountCalls("PluginManager.ShowToast(Thank You for Your Feedback)"), 1);
    EXPECT_EQ(CountCalls("PluginManager.SetReachedPage(New_RatePop_Thankyou_Button_Clicked)"), 1);
    EXPECT_TRUE(w.data->GameData->isRated);
    // A live localisation with German chosen.
    w.tw.world().BeginBatch();
    GameObject& l10n = w.Make("Localization");
    auto& reader = l10n.AddComponent<Localization::TextReader>();
    reader.resourceFileName = "";
    auto& languages = l10n.AddComponent<LanguageHandler>();
    w.tw.world().EndBatch();
    reader.LoadFromText(
        "Key\tEnglish\tGerman\nThank You for Your Feedback\tThank You for Your Feedback\t[de] "
        "Thank You for Your Feedback",
        "test table");
    languages.SetLanguageIndex(1);
    w.data->GameData->isRated = false;
    w.handler->ShowRatePopUp(3);
    w.page->ThankYouButtonClicked(w.pageObj);
    EXPECT_EQ(CountCalls("PluginManager.ShowToast([de] Thank You for Your Feedback)"), 1);
}

namespace {

// A back-button stack like the native bridge's: the last entry is the top.
struct VectorStack : BackButtonStack {
    std::vector<std::pair<int, std::function<void()>>> entries;
    bool IsTop(int e) const override { return !entries.empty() && entries.back().first == e; }
    void Push(int e, std::function<void()> fn) override { entries.emplace_back(e, std::move(fn)); }
    bool Remove(int e) override {
        auto it = std::find_if(entries.begin(), entries.end(), [e](const auto& p) { return p.first == e; });
        if (it == entries.end()) return false;
        entries.erase(it);
        return true;
    }
    void Back() {
        if (!entries.empty()) entries.back().second();
    }
};

struct ExitWorld : MenuWorld {
    VectorStack stack;
    GameObject* pageObj = nullptr;
    ExitGamePage* page = nullptr;
    ExitWorld() {
        ExitGamePage::stack = &stack;
        pageObj = &Make("ExitPage");
        page = &pageObj->AddComponent<ExitGamePage>();
        tw.Step();
    }
};

}  // namespace

TEST(ExitGamePage, OpenCloseReopenLeavesTheStackAsBefore) {
    ExitWorld w;
    EXPECT_EQ(w.stack.entries.size(), 1u);  // opened with the scene
    w.page->cancleQuit();
    EXPECT_TRUE(w.stack.entries.empty());
    EXPECT_FALSE(w.pageObj->activeSelf());
    w.page->cancleQuit();  // closing again never pops an empty stack
    w.pageObj->SetActive(true);
    EXPECT_EQ(w.stack.entries.size(), 1u);
    w.stack.Back();  // the back button closes the page; it does not quit
    EXPECT_FALSE(w.pageObj->activeSelf());
    EXPECT_TRUE(w.stack.entries.empty());
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST(ExitGamePage, ClosingRemovesOnlyItsOwnEntry) {
    ExitWorld w;
    w.stack.Push(99, [] {});  // a page opened over the exit page
    w.page->cancleQuit();
    ASSERT_EQ(w.stack.entries.size(), 1u);
    EXPECT_EQ(w.stack.entries[0].first, 99);
}

TEST(ExitGamePage, WithoutABridgeClosingOnlyHides) {
    MenuWorld w;
    GameObject& pageObj = w.Make("ExitPage");
    auto& page = pageObj.AddComponent<ExitGamePage>();
    w.tw.Step();
    page.cancleQuit();
    EXPECT_FALSE(pageObj.activeSelf());
}

TEST(ExitGamePage, OpensThePromotedGamesStorePageOnlyForAPackageName) {
    struct Case {
        const char* package;
        const char* opened;  // nullptr: nothing opened
    };
    const Case cases[] = {
        {"com.maker.othergame", "market://details?id=com.maker.othergame"},
        {"com.maker.x&id=evil", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        ExitWorld w;
        platform::StoreApp& store = platform::StoreApp::Install(w.tw.world(), nullptr);
        auto& config = w.With<FakeServerData>("ServerDataHandler");
        config.BaseData.ExitGame.gamePackage = c.package;
        engine::Application::ClearOpenedURLs();
        w.page->openExitgameURL();
        EXPECT_TRUE(engine::Application::OpenedURLs().empty());  // a store page, not a web page
        if (c.opened)
            EXPECT_EQ(store.OpenedLinks(), std::vector<std::string>{c.opened});
        else
            EXPECT_TRUE(store.OpenedLinks().empty());
    }
}
