// The checked-in menu scene, loaded for real: its content is what the screens rely on.
#include <map>
#include <set>

#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBinding.h"
#include "tests/menu/MenuFixture.h"

using namespace menu_test;
using engine::PlayerPrefs;

namespace {

// Loads MenuScene from the source tree's assets through a real SceneManager, where the other menu
// tests build their objects by hand. The flag is set after the MenuWorld base is built and before
// the load, because the menu's start reads it to choose the first page: false opens page 1, true
// the hero page.
struct SceneWorld : MenuWorld {
    std::unique_ptr<engine::SceneManager> scenes;
    explicit SceneWorld(bool showLevels = false) : MenuWorld(false) {
        StaticVariables::Is_ShowLevels = showLevels;  // as the playing scene's Next leaves it
        scenes = std::make_unique<engine::SceneManager>(
            tw.world(), std::string(HR_SOURCE_DIR) + "/assets",
            std::vector<std::string>{"BaseScene", "MenuScene", "GameSceneLevels"});
        // A constructor cannot use ASSERT, so a failed load is reported with its error text and
        // the test goes on. The error is asked for only on failure.
        auto r = scenes->LoadSceneNow("MenuScene");
        EXPECT_TRUE(r) << (r ? "" : r.error());
        // One frame lets the loaded components start, so a test body already finds the first page
        // chosen.
        tw.Step();
    }
    GameObject* At(const std::string& path) { return tw.world().FindByPath(path); }
};

// Built with the default argument, so these tests begin from a plain start. The framework makes a
// new fixture for each test, so every one loads the scene afresh.
struct MenuScene : ::testing::Test, SceneWorld {};

}  // namespace

TEST_F(MenuScene, EveryPageIndexIsFilledAndOnePageIsShown) {
    UI_Handler* ui = UI_Handler::_instance.Get();
    ASSERT_NE(ui, nullptr);
    // Stops here if the list is short, since the loops below index it directly up to 10.
    ASSERT_GE(ui->mg_UIObjs.size(), 11u);
    for (std::size_t i = 0; i <= 10; ++i) EXPECT_TRUE(ui->mg_UIObjs[i]) << "page " << i;
    EXPECT_EQ(ui->Shown(), 1);
    // Every page animates, and a switch still leaves exactly one page shown.
    for (std::size_t i = 0; i <= 10; ++i)
        EXPECT_NE(ui->mg_UIObjs[i]->GetComponent("PageAnimHandler"), nullptr) << i;
    // The full second gives the page animations time to play, so an animator that brought another
    // page back would be caught here.
    ui->Enable_UIObj(5);
    tw.Advance(1.0);
    EXPECT_EQ(ui->Shown(), 5);
    EXPECT_NE(MenuHandler::Instance.Get(), nullptr);
    EXPECT_NE(CharSelection::Instance.Get(), nullptr);
    EXPECT_NE(LevelSelectionManager::Instance.Get(), nullptr);
    EXPECT_NE(BtnAct_AdsRelated::myScript.Get(), nullptr);
}

TEST_F(MenuScene, MenuButtonsAreNamedByWhatTheyPassAndAllClick) {
    std::set<std::string> names;
    int buttons = 0;
    tw.world().ForEachObject([&](GameObject& go) {
        auto* b = go.GetComponent<engine::Button>();
        if (!b) return;
        ++buttons;
        bool sound = false;
        for (const engine::UiBinding& binding : b->onClick) {
            sound |= binding.method == "Btn_Sound";
            // The menu chooses its action by the string passed, so the argument must equal the
            // object's name. Btn_CharSelect is left out of that rule and is also not collected in
            // the set.
            if (binding.method == "OnBtnClick" && go.name() != "Btn_CharSelect") {
                EXPECT_EQ(binding.arg, go.name()) << go.Path();
                names.insert(go.name());
            }
            EXPECT_TRUE(binding.target) << go.Path() << " -> " << binding.targetPath;
        }
        EXPECT_TRUE(sound) << go.Path() << " has no click sound";
    });
    // The checks above run once per button found, so a scene with none would pass them all. This
    // lower bound prevents that.
    EXPECT_GT(buttons, 40);
    for (const char* n :
         {"Btn_Home", "Btn_Settings", "Set_Back", "Btn_Play", "Back_LevelSelect", "Btn_LSBack",
          "FreeCash_Btn", "FreeCash_Back", "Btn_FreeCoins1", "Btn_FreeCoins2", "Btn_FreeBack", "Btn_Rate",
          "Btn_RateYes", "Btn_RateNo", "Btn_BonusClaim", "Btn_Exit"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST_F(MenuScene, LevelButtonsCardsHeroesAndLabelsAreInPlace) {
    LevelSelectionManager* levels = LevelSelectionManager::Instance.Get();
    ASSERT_EQ(levels->LevelsParent.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        GameObject* b = levels->LevelsParent[static_cast<std::size_t>(n - 1)].Get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name(), "Level" + std::to_string(n));
        EXPECT_EQ(b->transform().GetChild(0)->gameObject().name(), "Lock");
        EXPECT_EQ(b->transform().GetChild(1)->gameObject().name(), "Completed");
        EXPECT_EQ(b->transform().GetChild(2)->gameObject().name(), "Current");
        // Levels are numbered from 1 while the list starts at 0: the button at index 0 passes 1,
        // the one at index 11 passes 12.
        ASSERT_EQ(b->GetComponent<engine::Button>()->onClick.at(0).arg, n);
    }
    DailyBonusPage* bonus = DailyBonusPage::Instance();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->DailyCashAmount, (std::vector<int>{100, 200, 300, 400, 500, 600, 700}));
    for (auto* list : {&bonus->Today_Pic, &bonus->Over_Pic, &bonus->Tomorrow_Pic})
        EXPECT_EQ(list->size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(bonus->ClaimButtons[i]);
        // Unlike the level buttons, a claim button passes its index from 0, the same index that
        // picks its amount: the third card passes 2 and stands for 300.
        EXPECT_EQ(bonus->ClaimButtons[i]->onClick.at(0).arg, static_cast<int>(i));
    }
    CharSelection* heroes = CharSelection::Instance.Get();
    EXPECT_EQ(heroes->Heros.size(), 6u);
    EXPECT_EQ(heroes->HeroPrices.size(), 6u);
    EXPECT_EQ(VideoCountList::Parse(heroes->HeroVideoCount, 6, "").size(), 6u);
    MenuHandler* mh = MenuHandler::Instance.Get();
    for (const auto& label : mh->Text_TotalCoins) EXPECT_TRUE(label);
    EXPECT_TRUE(mh->Menu_BGS);
    EXPECT_TRUE(mh->ExitPage_UI);
    EXPECT_TRUE(mh->LoadingBG);
    EXPECT_NE(engine::GameObject::FindWithTag("MainCamera"), nullptr);
}

TEST_F(MenuScene, HeroPricesFitTheEconomy) {
    // Income: up to 1,000 coins a level (ten passes), 2,100 over six daily bonuses, 500 per coin video.
    CharSelection* heroes = CharSelection::Instance.Get();
    const std::vector<int>& p = heroes->HeroPrices;
    EXPECT_EQ(p[0], 0);
    // Strictly rising, so two heroes at the same price fail as well. The loop starts at 1 because
    // each price is compared with the one before it.
    for (std::size_t i = 1; i < p.size(); ++i) EXPECT_GT(p[i], p[i - 1]);
    EXPECT_LE(p[1], 2 * 1000);          // hero 2 within two good levels
    EXPECT_LE(p[5], 12 * 1000 + 2100);  // the last one within one run through the levels
    const std::vector<int> videos = VideoCountList::Parse(heroes->HeroVideoCount, 6, "");
    // Starts at the second hero, since the first costs nothing. With 500 coins per video, a hero
    // priced at 1500 may ask for at most 3 videos; 4 would make 2000 and fail.
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_LE(videos[i] * 500, p[i]) << i;  // videos never beat coins
}

TEST(MenuSceneStart, TheFirstPageEndsOnScreenWithTheRealAnimators) {
    struct Case {
        bool showLevels;
        const char* page;
    };
    // A plain TEST, not the fixture, because each case needs a world of its own with the flag set
    // before the load.
    for (const Case& c : {Case{false, "/Canvas/Menu_UI"}, Case{true, "/Canvas/CharSel_UI"}}) {
        SCOPED_TRACE(c.page);
        SceneWorld w(c.showLevels);
        w.tw.Advance(1.5);
        GameObject* page = w.At(c.page);
        ASSERT_NE(page, nullptr);
        // Scale 1 only says the page is shown. The pages also slide, so the anchored position
        // below must have come back to the centre.
        EXPECT_EQ(page->transform().localScale().x, 1);
        auto* rect = page->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3);
        EXPECT_NEAR(rect->anchoredPosition.y, 0, 1e-3);
    }
}

// A page shows the balance once, where every other page shows it: the hero page's animated balance
// is its counter, not one beside the menu's.
TEST_F(MenuScene, EveryPageShowsOneCoinCounterInTheSameCorner) {
    MenuHandler* mh = MenuHandler::Instance.Get();
    CharSelection* heroes = CharSelection::Instance.Get();
    std::vector<const engine::Text*> counters;
    for (const auto& label : mh->Text_TotalCoins) counters.push_back(label.Get());
    counters.push_back(heroes->AvailCash_Text.Get());
    std::map<const GameObject*, int> perPage;
    for (const engine::Text* t : counters) {
        ASSERT_NE(t, nullptr);
        const GameObject& go = t->gameObject();
        // Counts by the counter's direct parent, which is taken as its page, so a label nested one
        // level deeper would be counted under another object.
        ++perPage[&go.transform().parent()->gameObject()];
        const auto* rt = go.GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->anchoredPosition, (engine::Vector2{520, 320})) << go.name();
        // Nothing else on its page says "COINS" over a second counter.
        for (const engine::Text* other :
             go.transform().parent()->gameObject().GetComponentsInChildren<engine::Text>(true))
            EXPECT_NE(other->text, "COINS") << go.transform().parent()->gameObject().name();
    }
    for (const auto& [page, n] : perPage) EXPECT_EQ(n, 1) << page->name();
    EXPECT_EQ(perPage.count(&heroes->AvailCash_Text->gameObject().transform().parent()->gameObject()), 1u);
    // Together with one counter per page this also fixes the total: four labels of the menu and
    // the hero page's own balance.
    EXPECT_EQ(perPage.size(), 5u);  // main, coins hub, heroes, levels, free coins
}
