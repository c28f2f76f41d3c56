/*
 * Checks how a time becomes clock text and how the timer counts, stops and reports a time-out. The
 * first two tests call the formatting functions directly, without a world. The clock tests go
 * through Build, which creates a label, a timer and a level controller and runs one frame. Outcome
 * flags have to be set after Build, because that frame clears them. From there a test steps frames
 * and reads the label, the timer's fields and the shared StaticVariables flags.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/Text.h"
#include "gameplay/TimerText.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplay_test::GameplayFixture;

namespace {

TEST(TimerText, FormatsTheClockAsTheGameShowsIt) {
    struct Case {
        float seconds;
        int format;
        const char* want;
    };
    const Case cases[] = {
        {59.2f, 2, "01:00"},  // whole seconds round up
        {59.0f, 2, "00:59"},       {0.3f, 2, "00:01"},
        {59.2f, 3, "01:00:0s"},  // 59200 ms in float; a double product would give 59201
        {61.25f, 3, "01:02:50s"},  {5.07f, 1, "06:70s"},
        {5.07f, 0, "06"},          {125.0f, 0, "05"},       // seconds of the minute only
        {600.0f, 2, "10:00"},      {6000.0f, 2, "100:00"},  // "00" is at least two digits
        {60.5f, 4, "01:01:0s"},  // Auto: long while a whole minute (rounded up) remains
        {60.0f, 4, "01:00:0s"},    {59.5f, 4, "01:00:0s"},  // rounds up to a whole minute
        {59.0f, 4, "59:0s"},       {-0.01f, 2, "00:00"},
        {-0.01f, 1, "00:-10s"},  // the remainder keeps the dividend's sign
        {-0.004f, 3, "00:00:-4s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " format " + std::to_string(c.format));
        auto text = TimerText::Format(c.format, TimerText::Split(c.seconds));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.want);
    }
    EXPECT_FALSE(TimerText::Format(5, TimerText::Split(1)).has_value());
}

// The width counts digits and leaves out the sign, so -5 at width 2 becomes -05, and a longer
// number such as 123 is not cut.
TEST(TimerText, NumbersZeroFillWithTheSignInFrontAndCeilingsStayInRange) {
    EXPECT_EQ(TimerText::Number(5, 2), "05");
    EXPECT_EQ(TimerText::Number(-5, 2), "-05");
    EXPECT_EQ(TimerText::Number(0, 2), "00");
    EXPECT_EQ(TimerText::Number(123, 2), "123");
    EXPECT_EQ(TimerText::Number(-10, 1), "-10");
    EXPECT_EQ(TimerText::Number(INT_MIN, 2), "-2147483648");
    // Converting a float outside the int range is undefined in C++, so the value has to be clamped
    // before the cast.
    EXPECT_EQ(TimerText::CeilToInt(1e20f), INT_MAX);
    EXPECT_EQ(TimerText::CeilToInt(-1e20f), INT_MIN);
    EXPECT_EQ(TimerText::CeilToInt(-0.5f), 0);
    EXPECT_EQ(TimerText::CeilToInt(2.0f), 2);
    EXPECT_EQ(TimerText::CeilToInt(2.0001f), 3);
}

struct Timer : GameplayFixture {
    engine::Text* label = nullptr;
    TimerScript* timer = nullptr;
    GameManager* gm = nullptr;

    void Build(TimerScript::TimeTypes type, TimerScript::TimeFormats format) {
        auto& go = tw.Spawn("TimerBg");
        label = &go.AddComponent<engine::Text>();
        timer = &go.AddComponent<TimerScript>();
        timer->Text_Timer = label;
        timer->TimeType = type;
        timer->TimeFormat = format;
        gm = &tw.Spawn("GameManager").AddComponent<GameManager>();
        tw.Step();  // the controller's start clears the level flags
    }
};

// At 1/60 s a frame, 0.02 falls to about 0.0033, which rounds up to 1, then to about -0.0133,
// which rounds up to 0. The time-out is taken a frame later, when the count starts from a value no
// longer above zero.
TEST_F(Timer, CountsDownAndFailsOneFrameAfterCrossingZero) {
    Build(TimerScript::TimeTypes::Decrement, TimerScript::TimeFormats::MM_SS);
    StaticVariables::Is_DownLevelsON = true;
    timer->TimeInSec = 0.02f;
    timer->TimerCanRun = true;
    tw.Step();  // 0.02 - 1/60 > 0: counts
    EXPECT_EQ(label->text, "00:01");
    tw.Step();  // crosses zero: still writes the text
    EXPECT_LT(timer->TimeInSec, 0);
    EXPECT_EQ(label->text, "00:00");
    EXPECT_LT(timer->MilliSec, 0);
    EXPECT_FALSE(StaticVariables::Is_TimeFail);
    tw.Step();  // the next frame fails the level
    EXPECT_TRUE(StaticVariables::Is_TimeFail);
    EXPECT_TRUE(StaticVariables::Is_LevelFailed);
    EXPECT_FALSE(timer->TimerCanRun);
    tw.Step(10);
    EXPECT_LT(timer->TimeInSec, 0);
    // One more count would take -0.0133 to about -0.03, so this bound catches a timer that keeps
    // running.
    EXPECT_GT(timer->TimeInSec, -0.02f);  // stopped for good
}

// Is_DownLevelsON stays off here, and that flag is what turns a time-out into a failed level.
TEST_F(Timer, TimeOutOutsideTheMissionAreaSetsOnlyTheTimeOutFlag) {
    Build(TimerScript::TimeTypes::Decrement, TimerScript::TimeFormats::SS);
    timer->TimeInSec = 0;
    timer->TimerCanRun = true;
    tw.Step();
    EXPECT_TRUE(StaticVariables::Is_TimeFail);
    EXPECT_FALSE(StaticVariables::Is_LevelFailed);
}

TEST_F(Timer, LevelCompletedInTheFrameOfTheTimeOutStaysComplete) {
    Build(TimerScript::TimeTypes::Decrement, TimerScript::TimeFormats::SS);
    auto& failPage = tw.Spawn("LevelFail");
    failPage.SetActive(false);
    gm->WastedPage_UI = &failPage;
    StaticVariables::Is_DownLevelsON = true;
    timer->TimeInSec = 0;
    timer->TimerCanRun = true;
    StaticVariables::Is_LevelComplete = true;  // set earlier in the same frame by an objective
    tw.Step();
    EXPECT_TRUE(StaticVariables::Is_TimeFail);  // the count ran before the end-of-level check
    EXPECT_FALSE(StaticVariables::Is_LevelFailed);
    EXPECT_FALSE(failPage.activeSelf());
    EXPECT_FALSE(timer->TimerCanRun);
}

TEST_F(Timer, EndOfLevelStopsTheClock) {
    Build(TimerScript::TimeTypes::Decrement, TimerScript::TimeFormats::SS);
    timer->TimeInSec = 30;
    timer->TimerCanRun = true;
    tw.Step();
    StaticVariables::Is_LevelFailed = true;
    tw.Step();
    // Read after the frame that first sees the flag, so the check holds whether or not that frame
    // still counted.
    float left = timer->TimeInSec;
    tw.Advance(2);
    EXPECT_FLOAT_EQ(timer->TimeInSec, left);
    EXPECT_FALSE(StaticVariables::Is_TimeFail);
}

// An Increment timer at 0 switches itself off without reporting a time-out. It needs a start above
// zero and has to be switched on again.
TEST_F(Timer, CountsUpOnlyFromAPositiveStart) {
    Build(TimerScript::TimeTypes::Increment, TimerScript::TimeFormats::SS_MS);
    timer->TimerCanRun = true;
    tw.Step(5);
    EXPECT_EQ(timer->TimeInSec, 0);
    EXPECT_FALSE(timer->TimerCanRun);
    EXPECT_FALSE(StaticVariables::Is_TimeFail);
    timer->TimeInSec = 1;
    timer->TimerCanRun = true;
    tw.Advance(1);
    EXPECT_NEAR(timer->TimeInSec, 2, 1e-3);
    EXPECT_EQ(timer->Sec, 2);
}

TEST_F(Timer, AutoSwitchesToTheShortFormatUnderAWholeMinute) {
    Build(TimerScript::TimeTypes::Decrement, TimerScript::TimeFormats::Auto);
    timer->TimeInSec = 59.02f;
    timer->TimerCanRun = true;
    tw.Step();  // 59.003 s: a whole minute rounded up
    EXPECT_EQ(label->text.substr(0, 6), "01:00:");
    tw.Step();  // 58.987 s
    EXPECT_EQ(label->text.substr(0, 3), "59:");
    EXPECT_EQ(label->text.back(), 's');
}

// One ball of level 2 gives 20 and two calls for level 5 give 10 each, so the total is 40 if the
// score starts at zero. The saved value has to keep up with the running one.
TEST_F(Timer, BallScoreAddsTwentyInLevelTwoAndTenElsewhere) {
    auto& a = tw.Spawn("Ball2").AddComponent<ballDestroy>();
    a.level = 2;
    auto& b = tw.Spawn("Ball5").AddComponent<ballDestroy>();
    b.level = 5;
    tw.Step();
    a.ScoreOnDestroy();
    b.ScoreOnDestroy();
    b.ScoreOnDestroy();
    EXPECT_EQ(ScoreManager::score, 40);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Score"), 40);
}

}  // namespace
