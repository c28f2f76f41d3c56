/*
 * Feeds damaged, absent and wrongly typed progress values to UnlockString and VideoCountList, and
 * checks both the value read and what is left in the preference store. The two repair tables pass
 * text straight to the parsing functions, while the store tests write a key, go through an object
 * and read the key back. The last two tests cover shared statics: their lookup by name in the
 * registry, and the hero choice that MyCharToPlay replaces. The fixture closes the store and
 * resets shared statics for each test, so progress from one does not reach the next.
 */
#include <gtest/gtest.h>

#include "gameplay/UnlockString.h"
#include "gameplay/VideoCountList.h"
#include "tests/gameplay/GameplayFixture.h"

using engine::Log;
using engine::PlayerPrefs;
using gameplay_test::GameplayFixture;

namespace {

struct ProgressStore : GameplayFixture {};

TEST_F(ProgressStore, UnlockStringRepairKeepsOwnedItemsAndFillsTheRestFromTheFirstValue) {
    struct Case {
        const char* what;
        const char* stored;
        const char* want;
        bool repaired;
    };
    // The result has exactly ten characters. A stored 0 or 1 keeps its place, and anything else
    // takes the character at the same place in the first value. In "2000000009" the 2 becomes 1
    // and the 9 becomes 0, because the first value has a 1 only at the front.
    const Case cases[] = {
        {"full and valid", "1010000001", "1010000001", false},
        {"all owned", "1111111111", "1111111111", false},
        {"bike 1 locked is a valid value", "0100000000", "0100000000", false},
        {"empty", "", "1000000000", true},
        {"short keeps its bits", "0011", "0011000000", true},
        {"long drops the tail", "101000000011", "1010000000", true},
        {"foreign characters", "1x1?0000 1", "1010000001", true},
        {"foreign at bike 1 falls back to owned", "y000000001", "1000000001", true},
        {"digits other than 0 and 1", "2000000009", "1000000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected answer, so a Repair that never writes the flag
        // fails the case.
        bool repaired = !c.repaired;
        EXPECT_EQ(UnlockString::Repair(c.stored, 10, "1000000000", &repaired), c.want);
        EXPECT_EQ(repaired, c.repaired);
    }
}

TEST_F(ProgressStore, ShortStoredUnlockStringIsRepairedInTheStoreOnceAndNeverReadPastItsEnd) {
    // Item numbers count from 1, so the third character answers for bike 3. Bike 1 keeps its
    // stored 0 although the first value owns it, because only the seven missing places are filled.
    PlayerPrefs::SetString("TotalUnlocked_Bike", "001");
    UnlockString bikes = UnlockString::Bikes();
    EXPECT_TRUE(bikes.IsUnlocked(3));
    EXPECT_FALSE(bikes.IsUnlocked(10));  // past the stored end
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "0010000000");
    // Two reads but one warning: once the repaired text is stored, the next read finds nothing to
    // mend.
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 1u);
    bikes.Unlock(7);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "0010001000");
    EXPECT_EQ(Log::Count(engine::LogLevel::Warning), 1u);  // the repaired value reads clean
    // 0 and 11 lie just outside the valid range of 1 to 10, and must leave the stored text alone.
    bikes.Unlock(0);
    bikes.Unlock(11);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "0010001000");
}

TEST_F(ProgressStore, AbsentUnlockStringReadsAsTheFirstValueWithoutBeingStored) {
    UnlockString heroes = UnlockString::Heroes();
    // An absent key is not treated as damage: the read gives the first value but writes nothing.
    // Only StoreInitialIfAbsent or an unlock puts the key in the store.
    EXPECT_EQ(heroes.Read(), "100000");
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalUnlocked_Heroes"));
    heroes.StoreInitialIfAbsent();
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100000");
    heroes.Unlock(6);
    heroes.StoreInitialIfAbsent();  // a later start keeps what was won
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100001");
}

TEST_F(ProgressStore, UnlockStringStoredAsAnIntIsRepairedToo) {
    // Here the key exists, so unlike an absent one it is mended in the store, and the text takes
    // the place of the int.
    PlayerPrefs::SetInt("TotalUnlocked_Bike", 1);  // wrong type: reads as text ""
    EXPECT_EQ(UnlockString::Bikes().Read(), "1000000000");
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike"), "1000000000");
}

TEST_F(ProgressStore, VideoCountRepairKeepsReadableFieldsAndFillsTheRestFromTheEditorList) {
    const char* defaults = "0_2_3_3_4_4_5_5_6_6";
    struct Case {
        const char* what;
        const char* stored;
        const char* want;
        bool repaired;
    };
    // A field is kept only if its whole text is a decimal int; otherwise the editor list's field
    // at the same place is used. Fields never shift: in the garbage case "x", the empty field and
    // "6 " become 2, 3 and 6 where they stand. A trailing separator makes an eleventh, empty
    // field, which is dropped but still counts as a repair.
    const Case cases[] = {
        {"valid", "0_1_3_3_4_4_5_5_6_0", "0_1_3_3_4_4_5_5_6_0", false},
        {"negative is a number", "0_-1_3_3_4_4_5_5_6_6", "0_-1_3_3_4_4_5_5_6_6", false},
        {"empty", "", "0_2_3_3_4_4_5_5_6_6", true},
        {"short", "0_1_1", "0_1_1_3_4_4_5_5_6_6", true},
        {"long", "0_1_1_1_1_1_1_1_1_1_7_7", "0_1_1_1_1_1_1_1_1_1", true},
        {"garbage fields", "0_x_3__4_4_5_5_6 _6", "0_2_3_3_4_4_5_5_6_6", true},
        {"trailing separator", "0_1_3_3_4_4_5_5_6_6_", "0_1_3_3_4_4_5_5_6_6", true},
        {"out of int range", "0_99999999999_3_3_4_4_5_5_6_6", "0_2_3_3_4_4_5_5_6_6", true},
        {"plus sign and hex are not decimal", "0_+1_0x3_3_4_4_5_5_6_6", "0_2_3_3_4_4_5_5_6_6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool repaired = !c.repaired;
        EXPECT_EQ(VideoCountList::Join(VideoCountList::Parse(c.stored, 10, defaults, &repaired)), c.want);
        EXPECT_EQ(repaired, c.repaired);
    }
    // A short editor list too: one more video for the fields neither has.
    EXPECT_EQ(VideoCountList::Join(VideoCountList::Parse("5", 4, "0_2")), "5_2_1_1");
}

TEST_F(ProgressStore, VideoCountDecrementChangesOneFieldAndStoresTheRepairedList) {
    VideoCountList counts("CarVideoCountPrefA", 10, "0_2_3_3_4_4_5_5_6_6");
    PlayerPrefs::SetString("CarVideoCountPrefA", "0_2_3");
    // Fields count from 1 and the new value is returned, so the third field goes from 3 to 2. The
    // seven missing fields are written back with it.
    EXPECT_EQ(counts.Decrement(3), 2);
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_2_3_4_4_5_5_6_6");
    // A field number outside 1 to 10 gives 0 and leaves the stored list unchanged.
    EXPECT_EQ(counts.Decrement(0), 0);
    EXPECT_EQ(counts.Decrement(11), 0);
    EXPECT_EQ(PlayerPrefs::GetString("CarVideoCountPrefA"), "0_2_2_3_4_4_5_5_6_6");
}

TEST_F(ProgressStore, StaticsAreRegisteredUnderTheirFixedNames) {
    const engine::StaticFieldInfo* f = tw.registry().FindStatic("StaticVariables.Is_LevelComplete");
    ASSERT_NE(f, nullptr);
    // Set after the lookup, so get() has to read the variable at the time of the call and not a
    // value saved at registration.
    StaticVariables::Is_LevelComplete = true;
    EXPECT_EQ(f->get(), true);
    ASSERT_NE(tw.registry().FindStatic("StaticVariables.prefs_Lvls"), nullptr);
    EXPECT_EQ(tw.registry().FindStatic("StaticVariables.prefs_Lvls")->get(), "Levels");
    ASSERT_NE(tw.registry().FindStatic("GameManager.Instance"), nullptr);
    // No GameManager was made in this world, so the registered static must read as null.
    EXPECT_EQ(tw.registry().FindStatic("GameManager.Instance")->get(), nullptr);
}

TEST_F(ProgressStore, MyCharToPlayOverridesTheMenuChoiceWithHeroOne) {
    StaticVariables::my_charactedSelected = 4;
    auto& holder = tw.Spawn("Holder");
    // Inactive until Players is filled, so that the component wakes with its list complete.
    holder.SetActive(false);
    auto& hero1 = tw.Spawn("Hero1");
    auto& hero4 = tw.Spawn("Hero4");
    hero1.SetActive(false);
    hero4.SetActive(false);
    auto& c = holder.AddComponent<MyCharToPlay>();
    // The order matters: hero one is the first entry. Both checked heroes start inactive, so hero1
    // being active afterwards is the component's doing.
    c.Players = {&hero1, &tw.Spawn("Hero2"), &tw.Spawn("Hero3"), &hero4};
    holder.SetActive(true);
    EXPECT_EQ(StaticVariables::my_charactedSelected, 1);
    EXPECT_TRUE(hero1.activeSelf());
    EXPECT_FALSE(hero4.activeSelf());
    EXPECT_EQ(MyCharToPlay::Instance.Get(), &c);
    // Takes effect without stepping a frame, so the shared Instance must be empty straight away.
    tw.world().DestroyImmediate(&holder);
    EXPECT_EQ(MyCharToPlay::Instance.Get(), nullptr);
}

}  // namespace
