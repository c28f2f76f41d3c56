/*
 * Drives CarUpgradeManager through a small garage built in code and reads the outcome from button
 * states, labels and saved preferences. Build fills the references and starts the component, Enter
 * puts the player in a bike's zone, and then a test buys, watches videos, shares or plays and
 * moves the clock on by hand. Saved values that start-up must find are written before Build. Bikes
 * count from 1; ownership is a string of ten digits and the video counts are ten numbers joined by
 * underscores, one place per bike.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/gameplay/GameplayFixture.h"

using engine::PlayerPrefs;
using gameplay_test::GameplayWorld;

namespace {

struct GarageScene : GameplayWorld {
    CarUpgradeManager* garage = nullptr;
    engine::GameObject *buy = nullptr, *video = nullptr, *play = nullptr, *share = nullptr;
    engine::Text *price = nullptr, *count = nullptr, *cash = nullptr;

    engine::Text* Label(const char* name) { return &tw.Spawn(name).AddComponent<engine::Text>(); }
    void Build(int coins = 0) {
        // Zero writes nothing, so a plain Build() starts from whatever balance is already stored,
        // or from no stored balance.
        if (coins) PlayerPrefs::SetInt("TotalCoins", coins);
        auto& go = tw.Spawn("Garage");
        // Stays inactive until the references, prices and counts are in, so that activation comes
        // with everything in place.
        go.SetActive(false);
        garage = &go.AddComponent<CarUpgradeManager>();
        buy = &tw.Spawn("Btn_Buy");
        video = &tw.Spawn("Btn_WatchVideo");
        play = &tw.Spawn("Btn_Play");
        share = &tw.Spawn("ShareButton");
        price = Label("Text_Price");
        count = Label("Text_VideoCount");
        cash = Label("AvailCash_Text");
        garage->Btn_Buy = buy;
        garage->Btn_WatchVideo = video;
        garage->Btn_Play = play;
        garage->ShareButton = share;
        garage->Text_Price = price;
        garage->Text_VideoCount = count;
        garage->AvailCash_Text = cash;
        // The array counts from 0, so bike 4 costs the fourth entry, 3000. Bike 5 costs 4000 and,
        // from the string below, needs four videos.
        garage->CarPrices = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
        garage->CarVideoCount = "0_2_3_3_4_4_5_5_6_6";
        go.SetActive(true);
        tw.Step();
    }
    void Enter(int bike) {
        garage->CarIndex = bike;
        garage->Check_CurrentCar();
    }
    // One place each for buy, play and share, with a dash for a hidden button: "-P-" means that
    // play alone of the three is showing.
    std::string Buttons() const {
        return std::string(buy->activeSelf() ? "B" : "-") + (play->activeSelf() ? "P" : "-") +
               (share->activeSelf() ? "S" : "-");
    }
};

struct Garage : ::testing::Test, GarageScene {};

TEST_F(Garage, FreshInstallOwnsBikeOneAndOffersTheOthers) {
    Build();
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000000000");
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_3_3_4_4_5_5_6_6");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
    EXPECT_EQ(garage->CarIndex, 1);
    EXPECT_EQ(CarUpgradeManager::myScript.Get(), garage);
    Enter(1);
    EXPECT_EQ(Buttons(), "-P-");
    EXPECT_TRUE(engine::Log::Contains("unlocked: 1"));
    Enter(5);
    EXPECT_EQ(Buttons(), "B--");
    EXPECT_EQ(price->text, "4000");
    EXPECT_EQ(count->text, "4");
    EXPECT_TRUE(engine::Log::Contains("else out 2: 5"));
    EXPECT_TRUE(engine::Log::Contains("what is my car index::5"));
    EXPECT_TRUE(video->activeSelf());  // not the garage's to switch
}

TEST_F(Garage, LockedBikeTwoChangesNoButtonAndLeavingAZoneHidesThemAll) {
    Build();
    Enter(1);
    Enter(2);
    EXPECT_EQ(Buttons(), "-P-");  // as bike 1 left them
    Enter(3);
    Enter(2);
    EXPECT_EQ(Buttons(), "B--");
    EXPECT_EQ(price->text, "2000");  // still bike 3's
    share->SetActive(true);
    garage->Hide_Play();
    EXPECT_EQ(Buttons(), "---");
    EXPECT_EQ(garage->CarIndex, 0);
    PlayerPrefs::SetString("TotalUnlocked_Bike", "1100000000");
    Enter(2);
    EXPECT_EQ(Buttons(), "-P-");  // owned bike 2 is playable like any other
}

TEST(GarageCases, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* what;
        int coins, bike;
        const char* owned;
        int wantCoins;
        const char* wantOwned;
    };
    // Bike 4 costs 3000: a balance of 3000 falls to 0 and sets the fourth digit, while 2999
    // changes nothing. A bike already owned is not charged again, so 9000 stays.
    const Case cases[] = {
        {"exact balance", 3000, 4, "1000000000", 0, "1001000000"},
        {"one coin short", 2999, 4, "1000000000", 2999, "1000000000"},
        {"already owned", 9000, 4, "1001000000", 9000, "1001000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GarageScene g;
        PlayerPrefs::SetString("TotalUnlocked_Bike", c.owned);
        g.Build(c.coins);
        g.Enter(c.bike);
        g.garage->Check_Buy();
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), c.wantCoins);
        EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), c.wantOwned);
        // Holds for the purchase row alone. Right after buying, tempcoins still has the old
        // balance, and the label reaches the new one within about a second.
        if (c.wantCoins != c.coins) {
            EXPECT_EQ(g.Buttons(), "-P-");
            EXPECT_EQ(g.garage->tempcoins, c.coins);
            g.tw.Advance(1.05);
            EXPECT_EQ(g.cash->text, std::to_string(c.wantCoins));
        }
    }
}

TEST_F(Garage, BalanceCountsUpFromZeroOverOneSecondAtStart) {
    Build(600);
    EXPECT_LT(std::stoi(cash->text), 100);
    tw.Advance(0.5);
    EXPECT_NEAR(std::stoi(cash->text), 300, 20);  // linear
    tw.Advance(0.55);
    EXPECT_EQ(cash->text, "600");
}

// The label shows the nearest whole coin on the way, as the hero page does: a one-coin count reads
// the new balance from its second half on, where a truncating count would still read the old one.
TEST_F(Garage, TheCountUpShowsTheNearestWholeCoin) {
    Build(999);
    // Outlasts the one-second count from zero, so the next count starts from a settled 999.
    tw.Advance(1.1);
    ASSERT_EQ(cash->text, "999");
    garage->SetCoins(1);
    tw.Advance(0.45);
    EXPECT_EQ(cash->text, "999");
    tw.Advance(0.15);  // 0.6 s: 999.6
    EXPECT_EQ(cash->text, "1000");
}

// Bike 3 needs three videos, so the label goes 2, 1, 0. At 0 the third ownership digit turns to 1
// and the third stored count to 0.
TEST_F(Garage, VideosCountDownAndTheLastOneUnlocksKeepingTheOtherCounts) {
    Build();
    Enter(3);
    garage->VideoSucces_UnlockCar();
    EXPECT_EQ(count->text, "2");
    garage->VideoSucces_UnlockCar();
    EXPECT_EQ(count->text, "1");
    EXPECT_EQ(Buttons(), "B--");
    garage->VideoSucces_UnlockCar();
    EXPECT_EQ(count->text, "0");
    EXPECT_EQ(Buttons(), "-P-");
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1010000000");
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_0_3_4_4_5_5_6_6");
}

TEST_F(Garage, LaterStartsKeepPartialCountsAndOwnedBikes) {
    // Start-up prefers stored values to the component's CarVideoCount: bike 3 has 1 video left
    // instead of 3, so a single one unlocks it.
    PlayerPrefs::SetString("CarVideoCountPrefA", "0_2_1_3_4_4_5_5_6_6");
    PlayerPrefs::SetString("TotalUnlocked_Bike", "1000100000");
    Build();
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_1_3_4_4_5_5_6_6");
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000100000");
    Enter(3);
    garage->VideoSucces_UnlockCar();
    EXPECT_EQ(Buttons(), "-P-");
}

TEST_F(Garage, ShareGrantsTheCurrentBikeTwoSecondsLaterWhateverTheOutcome) {
    Build();
    Enter(6);
    garage->ShareToUnlock_FB();
    // The grant falls between 1.9 and 2.1 seconds after the call and sets the sixth digit, for
    // bike 6.
    tw.Advance(1.9);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000000000");
    tw.Advance(0.2);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000010000");
    EXPECT_EQ(Buttons(), "-P-");
}

TEST_F(Garage, GrantsArrivingOutsideEveryZoneChangeNothing) {
    Build();
    Enter(6);
    garage->ShareToUnlock_FB();
    // Leaving the zone sets CarIndex to 0 while the share's two-second wait is still running, so
    // neither that grant nor the video has a bike to go to.
    garage->Hide_Play();
    tw.Advance(2.1);
    garage->VideoSucces_UnlockCar();
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000000000");
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_3_3_4_4_5_5_6_6");
    EXPECT_EQ(Buttons(), "---");
}

TEST_F(Garage, PlayRecordsTheChosenBike) {
    Build();
    Enter(7);
    garage->LoadGame();
    EXPECT_EQ(StaticVariables::my_bikeSelected, 7);
    EXPECT_TRUE(engine::Log::Contains("which vehicle::7"));
}

}  // namespace
