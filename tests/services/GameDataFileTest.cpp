/*
 * Checks DecodeGameData and EncodeGameData against byte files on disk and against each other.
 * Expected records come from samples::MakeRecord or a default GameData; decoded records are
 * compared member by member, encoded ones byte by byte. The two functions are then chained, so a
 * record must survive the trip out and back, and finally one byte of an encoded record is changed
 * to see the decoder refuse it.
 */
#include <gtest/gtest.h>

#include "GameDataSamples.h"
#include "services/GameDataFile.h"

using namespace services;

namespace {

// Field-by-field comparison, so a failure names the member.
void ExpectSameFields(const GameData& got, const GameData& want) {
    // EXPECT rather than ASSERT lets the walk go on, so one run reports all differing members.
    engine::ForEachField<GameData>(
        [&](const auto& f) { EXPECT_TRUE(got.*(f.member) == want.*(f.member)) << f.name; });
}

// Gives the shorter length when one input is a prefix of the other: {1,2,3} against {1,9,3} gives
// 1, against {1,2} gives 2.
std::size_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

TEST(GameDataFile, ReadsTheRuntimeWrittenFixtureFieldByField) {
    auto full = DecodeGameData(samples::ReadBytes(samples::Fixture("GameData_full_mono.dat")));
    ASSERT_TRUE(full.ok()) << full.error();
    ExpectSameFields(*full, samples::MakeRecord(false));

    auto fresh = DecodeGameData(samples::ReadBytes(samples::Fixture("GameData_fresh_mono.dat")));
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    ExpectSameFields(*fresh, GameData{});
    // An absent list or text must decode to no value, which is distinct from an empty one.
    EXPECT_FALSE(fresh->miniMoregames.has_value());
    EXPECT_FALSE(fresh->mNameProfile.has_value());
}

// The runtime's formatter wrote these files; ours must match them byte for byte, which checks every
// record, id, metadata reuse, shared empty array and spare capacity at once.
TEST(GameDataFile, WritesTheSameBytesAsTheRuntime) {
    struct Case {
        const char* fixture;
        GameData record;
    };
    const Case cases[] = {{"GameData_full_mono.dat", samples::MakeRecord(false)},
                          {"GameData_fresh_mono.dat", GameData{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto want = samples::ReadBytes(samples::Fixture(c.fixture));
        ASSERT_FALSE(want.empty());
        const auto got = EncodeGameData(c.record);
        EXPECT_EQ(got.size(), want.size());
        // Reaching want.size() means got starts with all of want; a smaller number in the failure
        // is the offset of the first wrong byte.
        EXPECT_EQ(FirstDifference(got, want), want.size());
    }
}

TEST(GameDataFile, RoundTripsDefaultsAndAFullRecord) {
    // Present but empty, unlike the absent values of GameData{} below.
    GameData emptyLists;
    emptyLists.miniMoregames = std::vector<std::string>{};
    emptyLists.mNameProfile = "";
    GameData large = samples::MakeRecord(true);
    for (int i = 0; i < 1000; ++i) large.mMissionsData.push_back(i * 7919);
    large.mDateSeasonEnds = std::string(300, 'x');  // a text length of two bytes
    const GameData records[] = {GameData{}, samples::MakeRecord(false), samples::MakeRecord(true), emptyLists,
                                large};
    for (const GameData& record : records) {
        auto back = DecodeGameData(EncodeGameData(record));
        ASSERT_TRUE(back.ok()) << back.error();
        ExpectSameFields(*back, record);
    }
}

TEST(GameDataFile, TheRootMustBeAGameData) {
    auto bytes = EncodeGameData(GameData{});
    const std::string name = "GameData";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    // Guards the write through the iterator on the next line.
    ASSERT_NE(at, bytes.end());
    *at = 'X';  // "XameData": same length, another class
    // The unchanged length keeps the length prefix and all later records valid, so only the class
    // name can cause the error.
    auto r = DecodeGameData(bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("not a GameData"), std::string::npos) << r.error();
}
