/*
 * Holds the player's progress as plain data and pairs members with their stored names in
 * compile-time tuples that generic code can walk. The encoder in GameDataFile.cpp walks
 * GameData::Fields() once for the member table and once for the values, and the decoder walks it
 * again to find the members by name. A member's C++ type selects its file form there, so a type
 * without one stops the build. Nothing here validates values or ties the length of one list to
 * another; that is left to whoever fills the record.
 */
#pragma once
// The player-data record the services layer keeps in memory and in GameData.dat, and whose JSON form is
// the cloud save. Only isRated, miniMoregames and miniMoregamesVersion are used by this game; every other
// field is carried unchanged from file to memory to file.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Record.h"

namespace services {

// In the binary file this is a value type: its elements sit inline in their array under negative
// ids, while the list inside each is written later as an object of its own.
struct CharacterWingData {
    // Reads as empty when the file's element has a null list or lacks the member.
    std::vector<std::int32_t> mWingData;

    // The binary encoder and decoder do not walk this tuple; they handle mWingData by name. A
    // member added here also needs code in GameDataFile.cpp to reach GameData.dat.
    static constexpr auto Fields() {
        return std::tuple{engine::Field("mWingData", &CharacterWingData::mWingData)};
    }
    bool operator==(const CharacterWingData&) const = default;
};

// The field order below is the member order of the file and the key order of the JSON form.
// Text fields and miniMoregames start without a value (nullopt), every other list starts empty. The JSON
// form writes a missing text as "" and a missing list as [], so whatever reads it back (this game or the
// cloud copy) gets empty text or an empty list; readers treat a missing and an empty list alike.
class GameData {
public:
    // A date kept in a text field is stored as the JSON text of this: its UTC file time, the count of
    // 100-nanosecond intervals since 1601-01-01 00:00 UTC.
    struct JsonDateTime {
        // Zero is a real date, the start of 1601, not a mark for "unset". 1970-01-02 is
        // 116444736000000000 + 864000000000 = 116445600000000000.
        std::int64_t value = 0;

        // Drops anything finer than 100 ns, rounding towards 1970, then shifts the epoch. One
        // second after 1970 gives 10000000 + 116444736000000000 = 116444736010000000.
        static JsonDateTime FromTime(std::chrono::system_clock::time_point t);
        // Both range checks come before the multiplication, which could overflow. The low one must
        // run first: it rules out the very negative values for which subtracting the epoch would
        // itself overflow. A date clamped here does not convert back to its original value.
        std::chrono::system_clock::time_point ToTime() const;

        static constexpr auto Fields() { return std::tuple{engine::Field("value", &JsonDateTime::value)}; }
        bool operator==(const JsonDateTime&) const = default;
    };

    // For a member the file lacks, the decoder assigns a value-initialised field, not the
    // initialiser written here. The two agree while these are all false or 0; another default
    // would hold for a new record but not for one read from such a file.
    bool isRated = false;
    bool mFreeSpinClaimed = false;
    bool isLuckyWheelSpin = false;
    // The decoder accepts exactly an Int32 for this type, so widening a counter needs new cases in
    // GameDataFile.cpp and makes existing files fail to load.
    std::int32_t mSpinClaimedCount = 0;
    std::int32_t mTotalMissionsCompleted = 0;
    std::optional<std::string> mNameProfile;
    // Written as a list object plus a separate array padded to the runtime's capacity: 5 values
    // become an array of 8 with _size 5, and reading takes the first 5. A null list in the file
    // reads as empty and is written back as an empty list.
    std::vector<std::int32_t> mMissionsData;
    std::vector<std::int32_t> mMissionsRewards;
    std::vector<std::int32_t> mMissionsCollectingData;
    std::vector<std::int32_t> mMissionsTargets;
    std::vector<std::int32_t> mMissionAchievedStatus;
    std::vector<std::int32_t> mMissionsCollectedTimes;
    std::vector<std::int32_t> mMissionSkipButtonData;
    std::vector<std::int32_t> mMissionSkipButtonShowData;
    std::vector<std::int32_t> mMissionsType;
    std::vector<std::int32_t> PreviousMissionData;
    // Names are matched letter for letter, so this spelling is part of the file format. Under a
    // new name the old value would not be found and the field would reset to false.
    bool MissionsAlloted = false;
    bool mWordChallengeCompleted = false;
    std::vector<std::int32_t> mFreeStuffCollectedVideos;
    std::int32_t mDailyBonusWeek = 0;
    std::int32_t mDailyBonusCollectedDays = 0;
    std::int32_t mPlayCount = 0;
    std::int32_t mAppleCollected = 0;
    std::int32_t mCakeCollected = 0;
    std::int32_t mCarrotCollected = 0;
    std::int32_t mCandyCollected = 0;
    std::int32_t mMagicStickCollected = 0;
    std::int32_t mConeCollected = 0;
    bool FirstPlay = false;
    std::vector<std::int32_t> mChallengesStatus;
    std::vector<std::int32_t> mChallengesCollectingData;
    std::vector<std::int32_t> mChallengesTargetData;
    std::vector<std::int32_t> mChallengesCollectedTimes;
    std::vector<std::int32_t> mChallengesRewards;
    // Spare capacity uses up ids too. With 2 wings the array has 4 elements; if the next id is 90,
    // the wings and their lists take -90, 91, -92, 93 and the spares -94, -95.
    std::vector<CharacterWingData> mCharacterWingData;
    std::vector<std::int32_t> mWingCurrent;
    std::int32_t mUIIntroStep = 0;
    bool mUIIntroCompleted = false;
    bool mSpinWheelUnlocked = false;
    std::int32_t mSpinUsedCount = 0;
    std::int32_t mSeasonTokensCollected = 0;
    std::int32_t mSeasonTokensLevelAchieved = 0;
    std::int32_t mSeasonTokensRewardClaimed = 0;
    std::int32_t mSeasonsCompleted = 0;
    bool mSetSeasonClaimedData = false;
    // Encoded and decoded as plain text without parsing, so a malformed date does not make the
    // file fail to load.
    std::optional<std::string> mDateSeasonEnds;
    std::int32_t mPowerCollected = 0;
    std::int32_t mSantaGiftsCollected = 0;
    std::int32_t mSantaGiftsType = 0;
    bool mSantaGiftsCompleted = false;
    bool mMiniGamesUnlocked = false;
    std::int32_t mMiniGamesCompleted = 0;
    std::int32_t mPlayCountMiniGames = 0;
    std::int32_t mGameOpenedCount = 0;
    // The one list whose absence survives the binary file: nullopt is written as a null, an empty
    // list as a list object.
    std::optional<std::vector<std::string>> miniMoregames;
    std::int32_t miniMoregamesVersion = 0;

    // A member declared above but left out here compiles, yet is neither saved nor loaded. The
    // position in this tuple is also the decoder's first guess at where the member sits in the
    // file.
    static constexpr auto Fields() {
        // The compiler does not check that the text and the member pointer name the same member.
        return std::tuple{engine::Field("isRated", &GameData::isRated),
                          engine::Field("mFreeSpinClaimed", &GameData::mFreeSpinClaimed),
                          engine::Field("isLuckyWheelSpin", &GameData::isLuckyWheelSpin),
                          engine::Field("mSpinClaimedCount", &GameData::mSpinClaimedCount),
                          engine::Field("mTotalMissionsCompleted", &GameData::mTotalMissionsCompleted),
                          engine::Field("mNameProfile", &GameData::mNameProfile),
                          engine::Field("mMissionsData", &GameData::mMissionsData),
                          engine::Field("mMissionsRewards", &GameData::mMissionsRewards),
                          engine::Field("mMissionsCollectingData", &GameData::mMissionsCollectingData),
                          engine::Field("mMissionsTargets", &GameData::mMissionsTargets),
                          engine::Field("mMissionAchievedStatus", &GameData::mMissionAchievedStatus),
                          engine::Field("mMissionsCollectedTimes", &GameData::mMissionsCollectedTimes),
                          engine::Field("mMissionSkipButtonData", &GameData::mMissionSkipButtonData),
                          engine::Field("mMissionSkipButtonShowData", &GameData::mMissionSkipButtonShowData),
                          engine::Field("mMissionsType", &GameData::mMissionsType),
                          engine::Field("PreviousMissionData", &GameData::PreviousMissionData),
                          engine::Field("MissionsAlloted", &GameData::MissionsAlloted),
                          engine::Field("mWordChallengeCompleted", &GameData::mWordChallengeCompleted),
                          engine::Field("mFreeStuffCollectedVideos", &GameData::mFreeStuffCollectedVideos),
                          engine::Field("mDailyBonusWeek", &GameData::mDailyBonusWeek),
                          engine::Field("mDailyBonusCollectedDays", &GameData::mDailyBonusCollectedDays),
                          engine::Field("mPlayCount", &GameData::mPlayCount),
                          engine::Field("mAppleCollected", &GameData::mAppleCollected),
                          engine::Field("mCakeCollected", &GameData::mCakeCollected),
                          engine::Field("mCarrotCollected", &GameData::mCarrotCollected),
                          engine::Field("mCandyCollected", &GameData::mCandyCollected),
                          engine::Field("mMagicStickCollected", &GameData::mMagicStickCollected),
                          engine::Field("mConeCollected", &GameData::mConeCollected),
                          engine::Field("FirstPlay", &GameData::FirstPlay),
                          engine::Field("mChallengesStatus", &GameData::mChallengesStatus),
                          engine::Field("mChallengesCollectingData", &GameData::mChallengesCollectingData),
                          engine::Field("mChallengesTargetData", &GameData::mChallengesTargetData),
                          engine::Field("mChallengesCollectedTimes", &GameData::mChallengesCollectedTimes),
                          engine::Field("mChallengesRewards", &GameData::mChallengesRewards),
                          engine::Field("mCharacterWingData", &GameData::mCharacterWingData),
                          engine::Field("mWingCurrent", &GameData::mWingCurrent),
                          engine::Field("mUIIntroStep", &GameData::mUIIntroStep),
                          engine::Field("mUIIntroCompleted", &GameData::mUIIntroCompleted),
                          engine::Field("mSpinWheelUnlocked", &GameData::mSpinWheelUnlocked),
                          engine::Field("mSpinUsedCount", &GameData::mSpinUsedCount),
                          engine::Field("mSeasonTokensCollected", &GameData::mSeasonTokensCollected),
                          engine::Field("mSeasonTokensLevelAchieved", &GameData::mSeasonTokensLevelAchieved),
                          engine::Field("mSeasonTokensRewardClaimed", &GameData::mSeasonTokensRewardClaimed),
                          engine::Field("mSeasonsCompleted", &GameData::mSeasonsCompleted),
                          engine::Field("mSetSeasonClaimedData", &GameData::mSetSeasonClaimedData),
                          engine::Field("mDateSeasonEnds", &GameData::mDateSeasonEnds),
                          engine::Field("mPowerCollected", &GameData::mPowerCollected),
                          engine::Field("mSantaGiftsCollected", &GameData::mSantaGiftsCollected),
                          engine::Field("mSantaGiftsType", &GameData::mSantaGiftsType),
                          engine::Field("mSantaGiftsCompleted", &GameData::mSantaGiftsCompleted),
                          engine::Field("mMiniGamesUnlocked", &GameData::mMiniGamesUnlocked),
                          engine::Field("mMiniGamesCompleted", &GameData::mMiniGamesCompleted),
                          engine::Field("mPlayCountMiniGames", &GameData::mPlayCountMiniGames),
                          engine::Field("mGameOpenedCount", &GameData::mGameOpenedCount),
                          engine::Field("miniMoregames", &GameData::miniMoregames),
                          engine::Field("miniMoregamesVersion", &GameData::miniMoregamesVersion)};
    }
    // nullopt and an empty value compare unequal, so a record with no mNameProfile differs from
    // its copy read back from JSON, which holds "".
    bool operator==(const GameData&) const = default;
};

}  // namespace services
