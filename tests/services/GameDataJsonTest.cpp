/*
 * Pins the JSON form of GameData: the exact text RecordToText gives, what RecordFromText rebuilds
 * from it, and the error for a value of the wrong type. The last test covers JsonDateTime, whose
 * value counts 100-nanosecond steps from 1601 in UTC, and its conversion to and from system_clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "GameDataSamples.h"
#include "services/GameData.h"

using namespace services;

TEST(GameDataJson, IsCompactInDeclarationOrderWithWingDataAsObjects) {
    GameData g;
    g.isRated = true;
    // Two entries, the first holding 1 and 2, the second with an empty list.
    g.mCharacterWingData = {{{1, 2}}, {{}}};
    g.miniMoregames = std::vector<std::string>{"com.a"};
    const std::string text = engine::RecordToText(g);
    // Holds for the whole text only because no string in this record contains a space.
    EXPECT_EQ(text.find(' '), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(R"({"isRated":true,"mFreeSpinClaimed":false,)", 0), 0u);
    EXPECT_NE(text.find(R"("mCharacterWingData":[{"mWingData":[1,2]},{"mWingData":[]}],"mWingCurrent":[])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("miniMoregames":["com.a"],"miniMoregamesVersion":0})"), std::string::npos);
}

TEST(GameDataJson, RoundTripsAFullRecord) {
    const GameData full = samples::MakeRecord(true);
    auto back = engine::RecordFromText<GameData>(engine::RecordToText(full));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(*back == full);
}

// A missing text and a missing list are written as "" and [], so they read back as empty values; and a
// member that an older form of the record lacked keeps its default.
TEST(GameDataJson, AbsentTextsAndListsReadBackEmpty) {
    auto back = engine::RecordFromText<GameData>(engine::RecordToText(GameData{}));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->mNameProfile, std::optional<std::string>(""));
    EXPECT_EQ(back->miniMoregames, std::optional<std::vector<std::string>>(std::vector<std::string>{}));
    auto older = engine::RecordFromText<GameData>(R"({"isRated":true})");
    ASSERT_TRUE(older.ok());
    EXPECT_TRUE(older->isRated);
    // A missing key leaves no value, whereas the written [] above reads back as an empty list.
    EXPECT_FALSE(older->miniMoregames.has_value());
}

TEST(GameDataJson, AWrongTypeNamesTheMember) {
    auto r = engine::RecordFromText<GameData>(R"({"mCharacterWingData":[{"mWingData":[1,"2"]}]})");
    ASSERT_FALSE(r.ok());
    // The path counts from 0: entry 0 of the outer list, then element 1, the quoted 2.
    EXPECT_EQ(r.error(), "mCharacterWingData[0].mWingData[1]: expected int, got string");
}

TEST(JsonDateTime, ConvertsToAndFromUtcFileTime) {
    using namespace std::chrono;
    const auto epoch = system_clock::time_point{};
    // 1601 to 1970 is 134774 days, or 11644473600 seconds, times 10^7 steps.
    EXPECT_EQ(GameData::JsonDateTime::FromTime(epoch).value, 116444736000000000LL);
    // 2024-02-29 12:34:56.789 UTC
    const auto t = sys_days{year{2024} / 2 / 29} + hours{12} + minutes{34} + seconds{56} + milliseconds{789};
    const auto d = GameData::JsonDateTime::FromTime(t);
    EXPECT_EQ(d.value, 133536836967890000LL);
    EXPECT_EQ(d.ToTime(), t);
    EXPECT_EQ(engine::RecordToText(d), R"({"value":133536836967890000})");
    // Beyond the clock's range: clamped, never an overflow.
    EXPECT_EQ(GameData::JsonDateTime{0}.ToTime(), system_clock::time_point::min());
    EXPECT_EQ(GameData::JsonDateTime{INT64_MAX}.ToTime(), system_clock::time_point::max());
    // Taking the 1601-to-1970 offset from INT64_MIN would leave the 64-bit range, so this covers
    // the subtraction as well as the clamp.
    EXPECT_EQ(GameData::JsonDateTime{INT64_MIN}.ToTime(), system_clock::time_point::min());
}
