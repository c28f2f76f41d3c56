// Where requests go along a network list: the rotation, the failure walk and its backups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/AdWalk.h"

using sdk::ADS;
using sdk::ADSHOWINGTYPE;

namespace {

// One step of a session: a level-start request (rotation) or a failed load.
enum class Step { Rotate, Fail };

// One row of the table. Steps and positions pair up by index: each step makes one request, and
// positions holds where it must go.
struct WalkCase {
    const char* name;
    ADSHOWINGTYPE type;
    int length, backups;
    std::vector<Step> steps;
    std::vector<int> positions;  // requested, in order
};

// Makes the row's name part of the test's name, so names must be unique and use only letters and
// digits.
std::string CaseName(const ::testing::TestParamInfo<WalkCase>& info) {
    return info.param.name;
}

class AdWalkPositions : public ::testing::TestWithParam<WalkCase> {};

// Plays a row's steps through one walk and compares the whole list of positions, so a mismatch
// shows the complete path and not just the first wrong step.
TEST_P(AdWalkPositions, RequestsGoWhereTheWalkSays) {
    const WalkCase& c = GetParam();
    // All entries are the same network because only positions are compared.
    std::vector<ADS> list(static_cast<std::size_t>(c.length), ADS::ADMOB);
    ADS state = ADS::NONE;
    // Rotation starts at -1, just before the list, so the first rotation step lands on 0.
    int index = 0, counter = 0, rotation = -1;
    // The walk works on these variables themselves, not on copies: the loop below changes index
    // between steps and the next step starts from it.
    sdk::AdWalk walk{list, c.type, c.backups, state, index, counter, rotation};
    std::vector<int> got;
    for (Step s : c.steps) {
        const int position = s == Step::Rotate ? sdk::RotationStep(walk) : sdk::FailureStep(walk);
        index = position;  // the request records where it went
        got.push_back(position);
    }
    EXPECT_EQ(got, c.positions);
}

constexpr Step R = Step::Rotate, F = Step::Fail;
const ADSHOWINGTYPE kBackup = ADSHOWINGTYPE::BACKUP_ROTATIONAL;

// In the four-entry rows with two backups, 0 and 1 are the primaries and 2 and 3 the backups. Take
// R, R, F, F, F: the shows go to 0 and 1, the failure at 1 tries the other primary 0, and the next
// ones go to 2 and 3 before wrapping to 0. The NORMAL row starts from index 0 without a request,
// so its first failure already goes to 1.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, AdWalkPositions,
    ::testing::Values(
        WalkCase{"FixedSetupFailuresWalkTheWholeList",
                 kBackup,
                 4,
                 2,
                 {R, F, F, F, F, F, F, F},
                 {0, 1, 2, 3, 0, 1, 2, 3}},
        WalkCase{"FixedSetupShownAdsAlternatePrimaries", kBackup, 4, 2, {R, R, R, R}, {0, 1, 0, 1}},
        WalkCase{"FixedSetupFailureAfterAShowTriesTheOtherPrimary",
                 kBackup,
                 4,
                 2,
                 {R, R, F, F, F, F, F},
                 {0, 1, 0, 2, 3, 0, 1}},
        WalkCase{"FiveEntriesRunThroughEveryBackup",
                 kBackup,
                 5,
                 2,
                 {R, R, F, F, F, F, F, F},
                 {0, 1, 0, 2, 3, 4, 0, 1}},
        WalkCase{"NormalFailuresWrapAtTheEnd", ADSHOWINGTYPE::NORMAL, 3, 0, {F, F, F, F}, {1, 2, 0, 1}},
        WalkCase{"RotationalAdvancesAndWraps", ADSHOWINGTYPE::ROTATIONAL, 3, 0, {R, R, R, R}, {0, 1, 2, 0}}),
    CaseName);

TEST(AdWalk, AStaleIndexPastTheListWrapsToTheTop) {
    // A rewarded list of three with the index left at 2: the failure goes to 0.
    std::vector<ADS> list(3, ADS::ADMOB);
    ADS state = ADS::LOADING;
    // Index 2 is the last of three entries; one further would be 3, outside the list, so the step
    // must wrap.
    int index = 2, counter = 0, rotation = 2;
    sdk::AdWalk walk{list, ADSHOWINGTYPE::ROTATIONAL, 0, state, index, counter, rotation};
    EXPECT_EQ(sdk::FailureStep(walk), 0);
    EXPECT_EQ(state, ADS::NEWREQUEST);
    // The rotation follows the failure to 0, so both agree on the current position.
    EXPECT_EQ(rotation, 0);
}

TEST(AdWalk, AtNamesNoNetworkOutsideTheList) {
    std::vector<ADS> list{ADS::ADMOB};
    ADS state = ADS::NONE;
    int index = 0, counter = 0, rotation = -1;
    sdk::AdWalk walk{list, ADSHOWINGTYPE::NORMAL, 0, state, index, counter, rotation};
    // Checks both edges: -1 lies before the list, and 1 equals its size and is the first position
    // past it. Both must answer NONE instead of reading outside the vector.
    EXPECT_EQ(walk.At(-1), ADS::NONE);
    EXPECT_EQ(walk.At(1), ADS::NONE);
    EXPECT_EQ(walk.At(0), ADS::ADMOB);
}

}  // namespace
