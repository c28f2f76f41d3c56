/*
 * Checks the level strip and the hero page against the progress held in the preferences. A test
 * stores progress if it needs any, builds the menu, steps it once and then calls the methods
 * behind the buttons. Levels decides the marks and the scroll target, TotalUnlocked_Heroes has one
 * character per hero, and HeroVideoCountPrefA lists the videos still needed, separated by
 * underscores. The two pages meet in FinalCharSelected, which records the chosen hero and scrolls
 * the strip to the current level.
 */
#include "engine/Transform.h"
#include "tests/menu/MenuFixture.h"

using namespace menu_test;
using engine::Log;
using engine::PlayerPrefs;

TEST(LevelSelectionManager, MarksAndScrollFollowTheUnlockedCount) {
    struct Case {
        int stored;              // "Levels"; 0: not stored (a fresh install)
        int completed, current;  // buttons 1..completed completed; the current mark on `current` (0: none)
        float scroll;
    };
    // The scroll target is (Levels - 1) * 1.12 / 12: 7 gives 0.56, and 12 gives about 1.027, which
    // the std::min in the checks below cuts to 1.
    const Case cases[] = {
        {0, 0, 1, 0.0f},
        {7, 6, 7, 6 * 1.12f / 12},
        {12, 11, 12, 11 * 1.12f / 12},
        {13, 12, 0, 1.0f},  // the strip limits 1.027 to its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Levels " + std::to_string(c.stored));
        Menu m;
        if (c.stored) PlayerPrefs::SetInt("Levels", c.stored);
        m.Build();
        m.tw.Step();
        // A fresh install gets the value 1 written to the store, so level 1 is open and current.
        EXPECT_EQ(PlayerPrefs::GetInt("Levels"), c.stored ? c.stored : 1);
        for (int n = 1; n <= 12; ++n) {
            GameObject* b = m.levelButtons[static_cast<std::size_t>(n - 1)];
            // Exactly one of the three marks is expected on each button: lock when neither flag
            // holds, otherwise completed or current.
            const bool done = n <= c.completed, current = n == c.current;
            EXPECT_EQ(m.Child(b, 0)->activeSelf(), !done && !current) << "lock " << n;
            EXPECT_EQ(m.Child(b, 1)->activeSelf(), done) << "completed " << n;
            EXPECT_EQ(m.Child(b, 2)->activeSelf(), current) << "current " << n;
        }
        m.heroes->FinalCharSelected();
        m.tw.Advance(0.5);
        // Half a second in, the strip must already have covered more than 80 percent of the way,
        // so the motion is fast first and slow at the end. The small margin lets the strict
        // comparison hold when the target is 0.
        EXPECT_GT(m.strip->value(), 0.8f * std::min(c.scroll, 1.0f) - 1e-6f);
        m.tw.Advance(0.6);
        EXPECT_NEAR(m.strip->value(), std::min(c.scroll, 1.0f), 1e-4);
        // Each confirmation scrolls again from the start.
        m.heroes->FinalCharSelected();
        m.tw.Step();
        // After a single step the strip may be at most halfway, which fails if it had simply
        // stayed at its old end position.
        EXPECT_LE(m.strip->value(), std::min(c.scroll, 1.0f) * 0.5f + 1e-6f);
    }
}

TEST_F(MenuTest, ALockedLevelIsIgnored) {
    PlayerPrefs::SetInt("Levels", 2);
    Build();
    tw.Step();
    // Only levels 1 and 2 are open. The press must leave the selection, the flag and the loading
    // items untouched, and must not log an error either.
    levels->GotoGameLevelsScene(3);
    EXPECT_EQ(StaticVariables::my_levelSelected, 0);
    EXPECT_FALSE(StaticVariables::Is_LoadedFromMenu);
    for (GameObject* item : loadItems) EXPECT_FALSE(tw.world().tweens().IsTweening(*item));
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
}

TEST_F(MenuTest, UnlockedCountIsReadAtStartOnly) {
    PlayerPrefs::SetInt("Levels", 4);
    Build();
    tw.Step();
    PlayerPrefs::SetInt("Levels", 9);
    // CheckLocksLevels reads the store again, so level 9 gets the current mark. HighLight still
    // uses the count of 4 taken at start, hence a target of 3 * 1.12 / 12 = 0.28.
    levels->CheckLocksLevels();
    EXPECT_TRUE(Child(levelButtons[8], 2)->activeSelf());  // the marks follow at once
    levels->HighLight();
    tw.Advance(1.1);
    EXPECT_NEAR(strip->value(), 3 * 1.12f / 12, 1e-4);  // the scroll target does not
}

TEST_F(MenuTest, FreshInstallOwnsHeroOneOnly) {
    Build();
    tw.Step();
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100000");
    EXPECT_EQ(PlayerPrefs::GetString("HeroVideoCountPrefA"), "0_3_1_3_4_5");
    EXPECT_TRUE(heroes->Btn_Select->activeSelf());
    EXPECT_FALSE(heroes->Btn_Buy->activeSelf());
    // Hero n sits at index n - 1 in both HeroPrices and heroModels. The loop leaves hero 6 shown,
    // whose last field in the video string is the 5 checked after it.
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(n);
        heroes->NextChar_Pressed();
        EXPECT_EQ(CharSelection::HeroNumber, n);
        EXPECT_TRUE(heroes->Btn_Buy->activeSelf());
        EXPECT_TRUE(heroes->Btn_WatchVideo->activeSelf());
        EXPECT_FALSE(heroes->Btn_Select->activeSelf());
        EXPECT_EQ(heroes->Text_Price->text,
                  std::to_string(heroes->HeroPrices[static_cast<std::size_t>(n - 1)]));
        EXPECT_TRUE(heroModels[static_cast<std::size_t>(n - 1)]->activeSelf());
        EXPECT_FALSE(heroModels[0]->activeSelf());
    }
    EXPECT_EQ(heroes->Text_VideoCount->text, "5");
}

TEST_F(MenuTest, ArrowsAndCameraFollowTheHeroShown) {
    Build();
    tw.Step();
    heroes->ShowCharOne();
    auto* left = leftArrow->GetComponent<engine::Button>();
    auto* right = rightArrow->GetComponent<engine::Button>();
    EXPECT_FALSE(left->interactable);
    EXPECT_TRUE(right->interactable);
    heroes->PrevChar_Pressed();  // on hero 1: nothing but the arrow state
    EXPECT_EQ(CharSelection::HeroNumber, 1);
    // Five steps lead from hero 1 to hero 6. One more must not wrap round or run past the end.
    for (int i = 0; i < 5; ++i) heroes->NextChar_Pressed();
    EXPECT_EQ(CharSelection::HeroNumber, 6);
    EXPECT_TRUE(left->interactable);
    EXPECT_FALSE(right->interactable);
    heroes->NextChar_Pressed();
    EXPECT_EQ(CharSelection::HeroNumber, 6);
    tw.Advance(0.6);
    EXPECT_NEAR(camera->transform().localPosition().x, 298.22f, 1e-3);
    EXPECT_NEAR(heroModels[5]->transform().localPosition().z, 109.4f, 1e-4);
}

TEST(CharSelection, BuyingNeedsTheWholePrice) {
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    // The price is 1000: an exact sum is enough, one coin less is not, and 1500 leaves 500.
    const Case cases[] = {{1000, true, 0}, {999, false, 999}, {1500, true, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        Menu m;
        PlayerPrefs::SetInt("TotalCoins", c.coins);
        m.Build(1000);
        m.tw.Step();
        m.heroes->NextChar_Pressed();
        m.heroes->Check_Buy();
        EXPECT_EQ(m.Coins(), c.left);
        EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), c.bought ? "110000" : "100000");
        EXPECT_EQ(m.heroes->Btn_Select->activeSelf(), c.bought);
        // The cash label is compared only after 1.1 seconds of simulated time, while the stored
        // sum is expected to be right at once.
        m.tw.Advance(1.1);
        EXPECT_EQ(m.heroes->AvailCash_Text->text, std::to_string(c.left));
        m.heroes->Check_Buy();  // owned, or still short: nothing changes
        EXPECT_EQ(m.Coins(), c.left);
    }
}

TEST(CharSelection, VideoCountsUnlockWhenTheyReachZero) {
    struct Case {
        int hero;
        std::vector<std::string> labels;  // after each granted video
        std::string unlockedAfter;
    };
    // The number of labels equals the hero's starting count in the default string: one video for
    // hero 3, three for hero 2.
    const Case cases[] = {
        {3, {"0"}, "101000"},
        {2, {"2", "1", "0"}, "110000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        Menu m;
        m.Build();
        m.tw.Step();
        for (int i = 1; i < c.hero; ++i) m.heroes->NextChar_Pressed();
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            // Checked before each video, so an unlock that comes before the count reaches zero
            // fails here.
            EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100000");
            m.heroes->VideoSucces_UnlockHeroes();
            EXPECT_EQ(m.heroes->Text_VideoCount->text, c.labels[i]);
        }
        EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), c.unlockedAfter);
        EXPECT_TRUE(m.heroes->Btn_Select->activeSelf());
        // The other fields are kept.
        std::string expected = "0_3_1_3_4_5";
        // Each count is one digit followed by an underscore, so hero h stands at index 2 * (h -
        // 1); for hero 3 that is index 4. Counts of two digits would break this.
        expected[static_cast<std::size_t>(2 * (c.hero - 1))] = '0';
        EXPECT_EQ(PlayerPrefs::GetString("HeroVideoCountPrefA"), expected);
    }
}

TEST_F(MenuTest, ASecondVisitKeepsBoughtHeroesAndPartialCounts) {
    PlayerPrefs::SetInt("TotalCoins", 5000);
    Build();
    tw.Step();
    heroes->NextChar_Pressed();
    heroes->Check_Buy();
    heroes->NextChar_Pressed();
    heroes->NextChar_Pressed();
    heroes->VideoSucces_UnlockHeroes();  // hero 4: 3 -> 2
    tw.world().UnloadSceneObjects();
    claim.clear();
    levelButtons.clear();
    heroModels.clear();
    // The nines are values the second scene would bring from the editor. None may reach the store,
    // because stored counts win: hero 2 keeps its 3 although it was bought, and hero 4 keeps its
    // 2.
    Build(1000, "9_9_9_9_9_9");
    tw.Step();
    EXPECT_EQ(CharSelection::HeroNumber, 1);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "110000");
    EXPECT_EQ(PlayerPrefs::GetString("HeroVideoCountPrefA"), "0_3_1_2_4_5");
}

TEST_F(MenuTest, ABadStoredHeroStringIsRepairedNotOverrun) {
    // Both strings are too short for six heroes, and the first also holds a character that is no
    // digit. Hero 1 stays owned and the missing entries are filled in, so walking to hero 6 works.
    PlayerPrefs::SetString("TotalUnlocked_Heroes", "1x");
    PlayerPrefs::SetString("HeroVideoCountPrefA", "0_2");
    Build();
    tw.Step();
    for (int i = 0; i < 5; ++i) heroes->NextChar_Pressed();
    heroes->VideoSucces_UnlockHeroes();
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100000");
    EXPECT_EQ(heroes->Text_VideoCount->text, "4");  // hero 6 took the editor value 5
}

TEST_F(MenuTest, ChoosingAHeroRecordsItAndScrollsTheStrip) {
    PlayerPrefs::SetInt("Levels", 5);
    // Heroes 1 and 3 are owned, so two steps to the right reach one that may be selected.
    PlayerPrefs::SetString("TotalUnlocked_Heroes", "101000");
    Build();
    tw.Step();
    heroes->NextChar_Pressed();
    heroes->NextChar_Pressed();
    heroes->FinalCharSelected();
    EXPECT_EQ(StaticVariables::my_charactedSelected, 3);
    EXPECT_TRUE(Log::Contains("You Selected Hero3::HeroNumber: 3"));
    tw.Advance(1.1);
    EXPECT_NEAR(strip->value(), 4 * 1.12f / 12, 1e-4);
}
