/*
 * Drives the daily bonus page through repeated starts of the menu under a controlled clock.
 * StartMenu rebuilds the scene and returns the index of the claimable card, while the claim time
 * in DailyCash and the day number in DayKey carry over in the preferences. Tests start the menu,
 * claim and move DeviceClock in turn, beginning at 2024-03-07 09:00 unless they set another time.
 * Cards count from 0 and DayKey from 1, so an offer of card 1 goes with DayKey 2.
 */
#include "tests/menu/MenuFixture.h"
#include "ui/TextReader.h"

using namespace menu_test;
using engine::DeviceClock;
using engine::Log;
using engine::PlayerPrefs;

namespace {

class DailyBonus : public ::testing::Test {
protected:
    std::unique_ptr<Menu> menu;

    void SetUp() override { menu = std::make_unique<Menu>(); }

    // Unloads the last menu (if any) and starts a fresh one in the same world and store: the card
    // offered, -1 for none.
    int StartMenu() {
        Menu& m = *menu;
        m.tw.world().UnloadSceneObjects();
        // Only Menu's own lists need clearing: Build appends to them, while the page components
        // are made anew with empty lists.
        m.claim.clear();
        m.levelButtons.clear();
        m.heroModels.clear();
        m.Build();
        m.tw.Step();
        if (!m.bonus->openThis) return -1;
        int offered = -1;
        // Looks at every card instead of stopping at the first hit, so that a second claimable
        // card is reported.
        for (std::size_t i = 0; i < m.claim.size(); ++i)
            if (m.claim[i]->gameObject().activeSelf() && m.claim[i]->interactable) {
                EXPECT_EQ(offered, -1) << "two cards claimable";
                offered = static_cast<int>(i);
            }
        return offered;
    }
    int Coins() const { return PlayerPrefs::GetInt("TotalCoins"); }
    int DayKey() const { return PlayerPrefs::GetInt("DayKey"); }
};

}  // namespace

TEST_F(DailyBonus, FirstStartOffersTheFirstCardAndAClaimRecordsIt) {
    EXPECT_EQ(StartMenu(), 0);
    Menu& m = *menu;
    EXPECT_TRUE(m.bonusPage->activeSelf());
    EXPECT_EQ(DayKey(), 1);
    EXPECT_EQ(m.bonus->DailyBonusPriceText[6]->text, "700");
    EXPECT_EQ(m.bonus->TodayText[0]->text, "TODAY");
    EXPECT_EQ(m.bonus->OverText1[2]->text, "DAY 3");
    EXPECT_TRUE(m.bonus->Today_Pic[0]->activeSelf());
    EXPECT_FALSE(m.bonus->Over_Pic[0]->activeSelf());
    EXPECT_TRUE(m.bonus->Tomorrow_Pic[1]->activeSelf());
    m.bonus->ClaimButtonClick(0);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(PlayerPrefs::GetString("DailyCash"), "2024-03-07 09:00:00");
    // A claim leaves DayKey alone; it moves on when a later start offers the next card.
    EXPECT_EQ(DayKey(), 1);
    EXPECT_EQ(CountCalls("PluginManager.ShowToast(Daily Bonus Added Successfully)"), 1);
    EXPECT_FALSE(m.bonusPage->activeSelf());
    EXPECT_FALSE(m.claim[0]->interactable);
    m.tw.Step();
    EXPECT_EQ(m.coinsA->text, "100");
}

TEST_F(DailyBonus, CardCaptionsAreInThePlayersLanguage) {
    Menu& m = *menu;
    // The batch holds back Awake until the reader's file name is set; the table is then loaded
    // from text.
    m.tw.world().BeginBatch();
    GameObject& l10n = m.Make("Localization");
    auto& reader = l10n.AddComponent<Localization::TextReader>();
    reader.resourceFileName = "";
    auto& languages = l10n.AddComponent<LanguageHandler>();
    m.tw.world().EndBatch();
    reader.LoadFromText("Key\tEnglish\tRussian\nTODAY\tTODAY\tСЕГОДНЯ\nDAY\tDAY\tДЕНЬ", "test table");
    // Index 1 is the second language column of the table, Russian.
    languages.SetLanguageIndex(1);
    EXPECT_EQ(StartMenu(), 0);
    EXPECT_EQ(m.bonus->TodayText[0]->text, "СЕГОДНЯ");
    EXPECT_EQ(m.bonus->TomorrowText2[1]->text, "ДЕНЬ 2");
    EXPECT_EQ(m.bonus->OverText1[6]->text, "ДЕНЬ 7");
}

TEST_F(DailyBonus, DueAtTwentyFourHoursNotAMinuteBefore) {
    StartMenu();
    menu->bonus->ClaimButtonClick(0);
    // The claim was at 09:00 on the 7th, so this is 08:59 on the 8th. One more minute makes
    // exactly 24 hours, which already counts as due.
    DeviceClock::Advance(23 * 3600 + 59 * 60);
    EXPECT_EQ(StartMenu(), -1);
    EXPECT_FALSE(menu->bonusPage->activeSelf());
    EXPECT_EQ(DayKey(), 1);
    DeviceClock::Advance(60);
    EXPECT_EQ(StartMenu(), 1);
    EXPECT_EQ(DayKey(), 2);
}

TEST_F(DailyBonus, SixClaimsPayTheSixAmountsThenTheSixthAgain) {
    // From the sixth claim on, the card stays at index 5 and DayKey at 6: 2100 coins after six
    // days, then 600 twice more, 3300 in all.
    const int expected[] = {100, 200, 300, 400, 500, 600, 600, 600};
    int total = 0;
    for (int day = 0; day < 8; ++day) {
        SCOPED_TRACE(day);
        const int card = StartMenu();
        // Fatal, because the index goes straight into ClaimButtonClick and -1 names no card.
        ASSERT_EQ(card, std::min(day, 5));
        menu->bonus->ClaimButtonClick(card);
        total += expected[day];
        EXPECT_EQ(Coins(), total);
        EXPECT_EQ(DayKey(), std::min(day + 1, 6));
        DeviceClock::Advance(24 * 3600);
    }
    EXPECT_EQ(Coins(), 3300);
}

TEST_F(DailyBonus, UnclaimedStartsOnADueDayOfferSuccessiveCards) {
    StartMenu();
    menu->bonus->ClaimButtonClick(0);
    // One hour past due. Starting does not renew the claim time, so each further start is due as
    // well and moves DayKey on through 2, 3 and 4, while nothing is paid.
    DeviceClock::Advance(25 * 3600);
    EXPECT_EQ(StartMenu(), 1);
    EXPECT_EQ(StartMenu(), 2);
    EXPECT_EQ(StartMenu(), 3);
    EXPECT_EQ(DayKey(), 4);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(DailyBonus, WithoutAnyClaimEveryStartOffersTheFirstCard) {
    EXPECT_EQ(StartMenu(), 0);
    EXPECT_EQ(StartMenu(), 0);
    EXPECT_EQ(DayKey(), 1);
}

TEST_F(DailyBonus, AClockSetBackKeepsThePageClosedUntilADayAfterTheClaim) {
    StartMenu();
    menu->bonus->ClaimButtonClick(0);
    // Two days before the claim, so the elapsed time is negative. The stored claim time must
    // survive the closed starts, or 09:00 on the 8th would not be due.
    DeviceClock::Set(At(2024, 3, 5));
    EXPECT_EQ(StartMenu(), -1);
    DeviceClock::Set(At(2024, 3, 8, 8, 59, 59));
    EXPECT_EQ(StartMenu(), -1);
    DeviceClock::Set(At(2024, 3, 8, 9));
    EXPECT_EQ(StartMenu(), 1);
}

TEST_F(DailyBonus, AStartWithinASecondOfAClaimIsNotAFreshStart) {
    // The claim text holds whole seconds, so it reads 09:00:00, and the start at 09:00:00.700
    // comes 0.7 seconds after it.
    DeviceClock::Set(At(2024, 3, 7, 9, 0, 0, 200));
    StartMenu();
    menu->bonus->ClaimButtonClick(0);
    DeviceClock::Advance(0.5);
    EXPECT_EQ(StartMenu(), -1);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(DayKey(), 1);
}

TEST_F(DailyBonus, AnUnreadableClaimTimeHidesThePageOnceAndOffersAgainWithinADay) {
    PlayerPrefs::SetString("DailyCash", "07/03/2024 9:00 AM");
    PlayerPrefs::SetInt("DayKey", 3);
    Log::Clear();
    // The unreadable text is replaced by the current time, so a new wait of 24 hours begins.
    // DayKey 3 is kept, which makes the next offer card 3, the fourth.
    EXPECT_EQ(StartMenu(), -1);
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(PlayerPrefs::GetString("DailyCash"), "2024-03-07 09:00:00");
    DeviceClock::Advance(24 * 3600);
    EXPECT_EQ(StartMenu(), 3);
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u);
}

TEST_F(DailyBonus, TheClaimTextReadsBackToTheSecond) {
    // The 999 milliseconds are cut off; rounding would give 23:59:59.
    DeviceClock::Set(At(2024, 12, 31, 23, 59, 58, 999));
    StartMenu();
    menu->bonus->ClaimButtonClick(0);
    const std::string text = PlayerPrefs::GetString("DailyCash");
    EXPECT_EQ(text, "2024-12-31 23:59:58");
    EXPECT_EQ(*DeviceClock::ParseLocal(text), At(2024, 12, 31, 23, 59, 58));
}
