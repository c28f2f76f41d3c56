/*
 * Tests the rating prompt and the exit page in small worlds built by hand. RateWorld holds a
 * configuration, a player record, the handler and a page with five stars; its tests ask the
 * handler for the page at a level, tap stars, press an answer and then read the page, the record
 * and the recorded plugin calls. ExitWorld sets the exit page beside the native bridge and the
 * page stack, where a page adds an entry when it opens and takes it away when it closes. The
 * facade is reached through a static pointer, so it must be set before the page starts and cleared
 * when the world ends.
 */
#include <algorithm>
#include <map>

#include "engine/Application.h"
#include "engine/Transform.h"
#include "engine/media/Texture.h"
#include "menu/OnClickRate.h"
#include "platform/StoreApp.h"
#include "tests/menu/MenuFixture.h"
#include "ui/TextReader.h"

using namespace menu_test;
using engine::Log;

namespace {

// config and data stay null when the constructor is told to leave them out, so a test that varies
// them must check before using them.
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
            // Levels 3, 7 and 10 are the ones that offer the page, which is why the tests below
            // ask for these and use 4 as an unlisted one.
            config->BaseData.RatePopUp = {true, {3, 7, 10}, true};
        }
        if (withData) {
            GameObject& d = Make("GameDataHandler");
            data = &d.AddComponent<services::GameDataHandler>();
            data->SetEnabled(false);  // no file load: the record is the test's
            data->GameData = std::make_unique<services::GameData>();
        }
        // Inside the batch the handler, the page, its three buttons and the stars are wired
        // together and the page is hidden, so all of it is in place when the batch ends.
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
            // Must stay the star's first child: Lit() looks at child 0 to tell whether the star is
            // lit.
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
    // Stars count from 0, so Tap(2) presses the third star and should light three.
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
    // Each row after the first breaks one condition. The rated player is asked at level 7, which
    // is listed, so only the rating can keep the page away.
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
    // Up to three stars lead to the thank-you button, four or five to the rate button: tap 2
    // lights 3 and gives thanks, tap 3 lights 4 and offers rating. The rows with two taps go down
    // and up again, so stars must also go out and the answer button must change over.
    const Case cases[] = {
        {{}, 0, false, false},    {{2}, 3, false, true}, {{3}, 4, true, false},
        {{4, 1}, 2, false, true}, {{0}, 1, false, true}, {{1, 4}, 5, true, false},
    };
    for (const Case& c : cases) {
        // back() on an empty list is undefined, so the row without taps is traced as -1.
        SCOPED_TRACE(c.taps.empty() ? -1 : c.taps.back());
        RateWorld w;
        w.handler->ShowRatePopUp(3);
        // A frame passes between opening and tapping, so the page has started before its stars are
        // pressed.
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
    // Five stars are lit at this point, yet closing must not count as an answer.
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
    // Level 10 is listed, so the page can only stay away because the player is now rated.
    w.handler->ShowRatePopUp(10);
    EXPECT_FALSE(w.pageObj->activeSelf());
    // Each answer is an analytics event of its own, by name.
    std::vector<std::string> events;
    // rfind with position 0 matches only at the start of the string, so this keeps the page events
    // and drops other calls such as RateUS. The comparison below also checks their order.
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
    // No localisation exists in this world yet, so the text comes out as its English key.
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
    // Languages count from 0 after the key column: English is 0, German 1.
    languages.SetLanguageIndex(1);
    // The first thanks marked the player as rated, and the handler would not offer the page again
    // without this reset.
    w.data->GameData->isRated = false;
    w.handler->ShowRatePopUp(3);
    w.page->ThankYouButtonClicked(w.pageObj);
    EXPECT_EQ(CountCalls("PluginManager.ShowToast([de] Thank You for Your Feedback)"), 1);
}

namespace {

// The facade as the exit page sees it: the promotional picture it holds.
struct PictureFacade : services::SdkFacade {
    // Null means that no picture is there. It has to be set before the world is built, because the
    // page picks it up while ExitWorld is constructed.
    std::shared_ptr<engine::Texture> picture;
    // This and the other overrides are inert answers that the interface demands; Translate hands
    // the key back unchanged.
    bool IsInternetAvailable() const override { return false; }
    bool IsPortraitGame() const override { return false; }
    std::optional<services::BridgeConfiguration> Configuration() const override { return std::nullopt; }
    std::string Translate(const std::string& key) const override { return key; }
    void RateUS() override {}
    void OnUpdateVersionCancel() override {}
    void ExitPage() override {}
    void NativeShare(int) override {}
    std::string AppWebPageLink() const override { return {}; }
    std::shared_ptr<engine::Texture> ExitTexture() const override { return picture; }
};

// The exit page with the native bridge and its page stack beside it, as the start-up scene has them.
struct ExitWorld : MenuWorld {
    services::VelmoraLibHandler_Velmora* bridge = nullptr;
    services::StackManager* stack = nullptr;
    GameObject* pageObj = nullptr;
    GameObject* promo = nullptr;
    ExitGamePage* page = nullptr;
    // The facade comes first and the bridge with its stack second, so both are there when the page
    // starts: it reads the picture from one and adds its entry to the other.
    explicit ExitWorld(services::SdkFacade* facade = nullptr) {
        services::SdkFacade::Instance = facade;
        GameObject& b = Make("PluginManager");
        bridge = &b.AddComponent<services::VelmoraLibHandler_Velmora>();
        stack = &b.AddComponent<services::StackManager>();
        tw.world().BeginBatch();
        pageObj = &Make("ExitPage");
        page = &pageObj->AddComponent<ExitGamePage>();
        promo = &Make("Promo", pageObj);
        page->exitTexture = &promo->AddComponent<engine::Image>();
        tw.world().EndBatch();
        tw.Step();
    }
    // The facade is a local of the test, so the static pointer must not outlive it. This body runs
    // before the base class is torn down, so the world already ends without a facade.
    ~ExitWorld() override { services::SdkFacade::Instance = nullptr; }
};

}  // namespace

TEST(RatePopUp_Velmora, TheBackKeyClosesTheOpenRatePageAsLaterDoes) {
    RateWorld w;
    // RateWorld has no bridge or stack, so they are added here, before the page opens and makes
    // its entry.
    GameObject& b = w.Make("PluginManager");
    auto& bridge = b.AddComponent<services::VelmoraLibHandler_Velmora>();
    auto& stack = b.AddComponent<services::StackManager>();
    w.handler->ShowRatePopUp(3);
    ASSERT_TRUE(w.pageObj->activeSelf());
    ASSERT_EQ(stack.pages.size(), 1u);
    bridge.OnBackButton();
    EXPECT_FALSE(w.pageObj->activeSelf());
    EXPECT_TRUE(stack.pages.empty());
    EXPECT_FALSE(w.data->GameData->isRated);  // closing is "later": not rated
    w.handler->ShowRatePopUp(3);
    w.page->ThankYouButtonClicked(w.pageObj);  // closed by its own button: its entry goes too
    EXPECT_TRUE(stack.pages.empty());
}

TEST(ExitGamePage, OpenCloseReopenLeavesTheStackAsBefore) {
    ExitWorld w;
    EXPECT_EQ(w.stack->pages.size(), 1u);  // opened with the scene
    w.page->cancleQuit();
    EXPECT_TRUE(w.stack->pages.empty());
    EXPECT_FALSE(w.pageObj->activeSelf());
    w.page->cancleQuit();  // closing again never pops an empty stack
    w.pageObj->SetActive(true);
    EXPECT_EQ(w.stack->pages.size(), 1u);
    w.bridge->OnBackButton();  // the back button closes the page; it does not quit
    EXPECT_FALSE(w.pageObj->activeSelf());
    EXPECT_TRUE(w.stack->pages.empty());
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST(ExitGamePage, ClosingRemovesOnlyItsOwnEntry) {
    ExitWorld w;
    // This entry lies above the exit page's own, so simply popping the top would remove the wrong
    // one. The id shows which entry is left.
    const int other = w.stack->Push([] {});  // a page opened over the exit page
    w.page->cancleQuit();
    ASSERT_EQ(w.stack->pages.size(), 1u);
    EXPECT_EQ(w.stack->pages[0].id, other);
    // Hidden some other way, the page still takes its entry with it.
    w.pageObj->SetActive(true);
    // The other entry is now the lower one, with the page's new entry above it.
    ASSERT_EQ(w.stack->pages.size(), 2u);
    w.pageObj->SetActive(false);
    ASSERT_EQ(w.stack->pages.size(), 1u);
    EXPECT_EQ(w.stack->pages[0].id, other);
}

TEST(ExitGamePage, WithoutABridgeClosingOnlyHides) {
    MenuWorld w;
    GameObject& pageObj = w.Make("ExitPage");
    auto& page = pageObj.AddComponent<ExitGamePage>();
    w.tw.Step();
    page.cancleQuit();
    EXPECT_FALSE(pageObj.activeSelf());
}

TEST(ExitGamePage, PromoPictureShownOrItsPanelHidden) {
    PictureFacade facade;
    {
        // The inner scope ends this world, which clears the facade pointer, before the second
        // world installs it again with a picture.
        ExitWorld w(&facade);  // no picture downloaded
        EXPECT_FALSE(w.promo->activeSelf());
    }
    auto picture = std::make_shared<engine::Texture>();
    picture->width = picture->height = 2;
    // Two by two pixels with four values each make 16.
    picture->pixels.assign(16, 255);
    facade.picture = picture;
    ExitWorld w(&facade);
    EXPECT_TRUE(w.promo->activeSelf());
    EXPECT_EQ(w.page->exitTexture->sprite.uri, "sprite:exit_promo");
}

TEST(ExitGamePage, OpensThePromotedGamesStorePageOnlyForAPackageName) {
    struct Case {
        const char* package;
        const char* opened;  // nullptr: nothing opened
    };
    // The second row holds a character that would add another id parameter to the store link, so
    // it is no package name and nothing may open. The same goes for the row without a name.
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
        // The list of opened addresses belongs to the application, not to the world, so it is
        // emptied for each case.
        engine::Application::ClearOpenedURLs();
        w.page->openExitgameURL();
        EXPECT_TRUE(engine::Application::OpenedURLs().empty());  // a store page, not a web page
        if (c.opened)
            EXPECT_EQ(store.OpenedLinks(), std::vector<std::string>{c.opened});
        else
            EXPECT_TRUE(store.OpenedLinks().empty());
    }
}
