/*
 * Checks the engine's calendar values and the clock that hands them out. The DateTime tests work
 * on plain values: which dates exist, arithmetic, comparison, file times and text forms. The
 * DeviceClock tests drive one static clock that either follows the system or is set and then moves
 * only when advanced. A value's kind and UTC offset run through both parts, since they decide
 * whether two times compare by wall reading or by instant.
 */
#include "engine/DeviceClock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace engine;

namespace {

// Builds a value for the expectations; `offset` is in minutes, so 60 means UTC+1. Impossible parts
// are reported as a failure and a default value is returned, because ASSERT macros cannot be used
// in a function that returns something.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0,
            DateTimeKind kind = DateTimeKind::Local, int offset = 0) {
    Result<DateTime> t = DateTime::FromParts(y, mo, d, h, mi, s, ms, kind, offset);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? *t : DateTime();
}

class DeviceClockTest : public testing::Test {
protected:
    // A clock left set would stand still for the tests that follow in the same process.
    void TearDown() override { DeviceClock::UseSystemClock(); }
};

}  // namespace

TEST(DateTime, PartsAreCheckedAgainstTheCalendar) {
    struct Case {
        int y, mo, d, h, mi, s;
        bool ok;
    };
    // 2024 divides by 4 and 2000 by 400, so both have a 29 February; 1900 divides by 100 but not
    // by 400 and has none. Years run from 1 to 9999, and second 60 is refused, so a leap second
    // cannot be expressed.
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, true},  {2023, 2, 29, 0, 0, 0, false},    {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},  {2024, 4, 31, 0, 0, 0, false},    {2024, 13, 1, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, false},  {0, 1, 1, 0, 0, 0, false},        {10000, 1, 1, 0, 0, 0, false},
        {2024, 1, 1, 24, 0, 0, false}, {2024, 1, 1, 23, 60, 0, false},   {2024, 1, 1, 23, 59, 60, false},
        {1, 1, 1, 0, 0, 0, true},      {9999, 12, 31, 23, 59, 59, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        Result<DateTime> t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(t.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(t->Year(), c.y);
        EXPECT_EQ(t->Month(), c.mo);
        EXPECT_EQ(t->Day(), c.d);
        EXPECT_EQ(t->Hour(), c.h);
        EXPECT_EQ(t->Minute(), c.mi);
        EXPECT_EQ(t->Second(), c.s);
    }
}

TEST(DateTime, CalendarArithmeticCrossesDaysMonthsAndLeapYears) {
    EXPECT_EQ(At(2024, 2, 28, 23, 59, 59).AddSeconds(1), At(2024, 2, 29));
    EXPECT_EQ(At(2023, 12, 31, 23, 0, 0).AddSeconds(3600), At(2024, 1, 1));
    EXPECT_EQ(At(2024, 3, 1).AddDays(-1), At(2024, 2, 29));
    EXPECT_EQ(At(2024, 3, 7, 14, 7, 9, 500).Date(), At(2024, 3, 7));
    EXPECT_EQ(At(2024, 3, 7).DayOfWeek(), 4);  // a Thursday
    // Days count from Sunday as 0, and 1 January of year 1 falls on a Monday.
    EXPECT_EQ(At(1, 1, 1).DayOfWeek(), 1);
    EXPECT_EQ(At(2024, 3, 7, 0, 0, 0, 250).Millisecond(), 250);
    // Results outside the calendar stop at its ends, tick 0 and kMaxTicks. 1e300 seconds does not
    // fit a 64-bit tick count, so the limit has to be applied before the conversion to an integer.
    EXPECT_EQ(At(2024, 3, 7).AddSeconds(1e300).Ticks(), DateTime::kMaxTicks);
    EXPECT_EQ(At(2024, 3, 7).AddSeconds(-1e300).Ticks(), 0);
    // The plain sum would overflow a signed 64-bit integer, which is undefined behaviour, so the
    // room left must be checked before adding.
    EXPECT_EQ(DateTime::FromTicks(DateTime::kMaxTicks).AddTicks(INT64_MAX).Ticks(), DateTime::kMaxTicks);
}

TEST(DateTime, LocalTimesCompareByWallTimeAndMixedKindsAsInstants) {
    const DateTime claim = At(2024, 3, 7, 20, 0, 0, 0, DateTimeKind::Local, 60);
    // A day later by the wall clock, after the offset changed (summer time): still exactly one day.
    const DateTime next = At(2024, 3, 8, 20, 0, 0, 0, DateTimeKind::Local, 120);
    // As instants these are 19:00 UTC and 18:00 UTC the next day, only 23 hours or 82800 seconds
    // apart. Two local times are subtracted by wall reading, offsets ignored, which gives the full
    // 86400.
    EXPECT_EQ(next.SecondsSince(claim), 86400.0);
    EXPECT_LT(claim, next);

    const DateTime utc = At(2024, 3, 7, 19, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(claim, utc) << "20:00 at UTC+1 is 19:00 UTC";
    EXPECT_EQ(claim.ToUniversal().Hour(), 19);
    // An offset of -300 minutes is five hours behind UTC, so 19:00 becomes 14:00.
    EXPECT_EQ(utc.ToLocal(-300).Hour(), 14);
    EXPECT_EQ(At(2024, 3, 7, 23, 59, 59).SecondsSince(At(2024, 3, 8)), -1.0);
}

TEST(DateTime, FileTimeCountsFrom1601Utc) {
    EXPECT_EQ(At(1601, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToFileTimeUtc(), 0);
    // From 1601 to 1970 there are 134774 days, or 11644473600 seconds, each worth 10,000,000 ticks
    // of 100 ns.
    EXPECT_EQ(At(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToFileTimeUtc(), 116444736000000000LL);
    // 02:00 at 120 minutes ahead of UTC is midnight UTC, hence the same count.
    EXPECT_EQ(At(1970, 1, 1, 2, 0, 0, 0, DateTimeKind::Local, 120).ToFileTimeUtc(), 116444736000000000LL);
    const DateTime t = At(2024, 3, 7, 14, 7, 9, 123, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromFileTimeUtc(t.ToFileTimeUtc()), t);
}

TEST(DateTime, TextFormReadsBackToTheSecond) {
    const DateTime cases[] = {
        At(2024, 3, 7, 14, 7, 9),
        At(2024, 3, 7, 14, 7, 9, 999),  // the fraction is dropped, never rounded up into the next second
        At(1, 1, 1),
        At(9999, 12, 31, 23, 59, 59, 999),
        At(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc),
    };
    for (const DateTime& t : cases) {
        SCOPED_TRACE(t.ToText());
        Result<DateTime> back = DateTime::Parse(t.ToText());
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->Kind(), t.Kind());
        // The text holds no fraction, so the expected ticks are cut down to the whole second:
        // 14:07:09.999 comes back as 14:07:09.000.
        EXPECT_EQ(back->Ticks(), t.Ticks() - t.Ticks() % DateTime::kTicksPerSecond);
        EXPECT_EQ(back->ToText(), t.ToText());
    }
    EXPECT_EQ(At(2024, 3, 7, 4, 7, 9).ToText(), "2024-03-07 04:07:09");
    // The final Z alone carries the kind; text without it reads back as local.
    EXPECT_EQ(At(2024, 3, 7, 4, 7, 9, 0, DateTimeKind::Utc).ToText(), "2024-03-07 04:07:09Z");
}

TEST(DateTime, ParseRejectsAnythingButTheTextForm) {
    // Fields have a fixed width, one space separates date and time, and nothing may stand before
    // or after. Some entries have the right shape and fail on their values: 30 February, hour 24,
    // year 0. The \xff byte is negative where char is signed, so a digit test has to cope with
    // that.
    const char* bad[] = {
        "",
        "2024-03-07",
        "2024-03-07 14:07:09 ",
        " 2024-03-07 14:07:09",
        "2024-3-07 14:07:09",
        "2024-03-07T14:07:09",
        "2024-02-30 00:00:00",
        "2024-03-07 24:00:00",
        "0000-01-01 00:00:00",
        "abcd-ef-gh ij:kl:mn",
        "2024-03-07 14:07:09.5",
        "2024-03-07 14:07:0\xff",
        "03/07/2024 14:07:09",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Result<DateTime> t = DateTime::Parse(text);
        ASSERT_FALSE(t.ok());
        EXPECT_NE(t.error().find("date-time"), std::string::npos) << t.error();
    }
}

TEST(DateTime, PatternsFormatAndParseFixedWidthFields) {
    const DateTime midnight = At(2024, 3, 7);
    EXPECT_EQ(midnight.Format("MM/dd/yyyy HH:mm:ss"), "03/07/2024 00:00:00");
    // Case matters in a pattern: MM is the month and mm the minutes. The 45 milliseconds are
    // padded to 045.
    EXPECT_EQ(At(2024, 3, 7, 14, 7, 9, 45).Format("dd.MM.yyyy HH:mm:ss.fff"), "07.03.2024 14:07:09.045");
    Result<DateTime> t = DateTime::ParseExact("03/07/2024 00:00:00", "MM/dd/yyyy HH:mm:ss");
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_EQ(*t, midnight);
    // The month comes first in this pattern, and 13 is refused, not reread as a day.
    EXPECT_FALSE(DateTime::ParseExact("13/07/2024 00:00:00", "MM/dd/yyyy HH:mm:ss").ok());
    // yyyy needs four digits, so "24" is not taken as a short year.
    EXPECT_FALSE(DateTime::ParseExact("03/07/24 00:00:00", "MM/dd/yyyy HH:mm:ss").ok());
}

TEST_F(DeviceClockTest, ASetClockStandsStillUntilAdvanced) {
    DeviceClock::Set(At(2024, 3, 7, 23, 59, 30, 0, DateTimeKind::Local, 60));
    ASSERT_TRUE(DeviceClock::SetRealtimeSinceStartup(10.0));
    EXPECT_TRUE(DeviceClock::IsSet());
    // The expected value has offset 0 and the clock 60, yet they are equal because two local times
    // compare by wall reading.
    EXPECT_EQ(DeviceClock::LocalNow(), At(2024, 3, 7, 23, 59, 30));
    EXPECT_EQ(DeviceClock::LocalNow(), DeviceClock::LocalNow());
    EXPECT_EQ(DeviceClock::RealtimeSinceStartup(), 10.0);

    DeviceClock::Advance(45.5);
    const DateTime local = DeviceClock::LocalNow();
    // 23:59:30 plus 45.5 seconds is 00:00:15.5 on the next day; the text drops the half second,
    // which the milliseconds below still show. In UTC, an hour behind, it is still the 7th.
    EXPECT_EQ(local.ToText(), "2024-03-08 00:00:15");
    EXPECT_EQ(local.Millisecond(), 500);
    EXPECT_EQ(local.UtcOffsetMinutes(), 60);
    EXPECT_EQ(DeviceClock::UtcNow().ToText(), "2024-03-07 23:00:15Z");
    EXPECT_EQ(DeviceClock::RealtimeSinceStartup(), 55.5);
}

TEST_F(DeviceClockTest, TheCalendarMayGoBackButRealTimeNever) {
    DeviceClock::Set(At(2024, 3, 7, 12, 0, 0));
    ASSERT_TRUE(DeviceClock::SetRealtimeSinceStartup(100.0));
    // A negative step moves the calendar only; real time stays at 100.
    DeviceClock::Advance(-3600);  // the player sets the device clock back an hour
    EXPECT_EQ(DeviceClock::LocalNow().ToText(), "2024-03-07 11:00:00");
    EXPECT_EQ(DeviceClock::RealtimeSinceStartup(), 100.0);
    // A smaller value is refused and changes nothing, while setting the current value again is
    // accepted.
    EXPECT_FALSE(DeviceClock::SetRealtimeSinceStartup(99.0));
    EXPECT_EQ(DeviceClock::RealtimeSinceStartup(), 100.0);
    EXPECT_TRUE(DeviceClock::SetRealtimeSinceStartup(100.0));
}

TEST_F(DeviceClockTest, ChangingTheOffsetKeepsTheInstant) {
    DeviceClock::Set(At(2024, 3, 7, 12, 0, 0, 0, DateTimeKind::Local, 0));
    // 330 minutes is five and a half hours: the local reading moves from 12:00 to 17:30 and the
    // UTC reading stays at 12:00.
    DeviceClock::SetUtcOffset(330);
    EXPECT_EQ(DeviceClock::LocalNow().ToText(), "2024-03-07 17:30:00");
    EXPECT_EQ(DeviceClock::UtcNow().ToText(), "2024-03-07 12:00:00Z");
    // The text names no offset, so ParseLocal supplies the clock's own. With offset 0 the result
    // would be 17:30 UTC, a different instant.
    Result<DateTime> parsed = DeviceClock::ParseLocal("2024-03-07 17:30:00");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->UtcOffsetMinutes(), 330);
    EXPECT_EQ(parsed->ToUniversal(), DeviceClock::UtcNow());
}

TEST_F(DeviceClockTest, TheSystemClockIsTheDefaultAndAdvanceLeavesIt) {
    DeviceClock::UseSystemClock();
    EXPECT_FALSE(DeviceClock::IsSet());
    const std::int64_t unixNow = std::time(nullptr);
    // Subtracts the distance from 1601 to 1970, then turns 100 ns ticks into seconds, which gives
    // Unix time.
    const std::int64_t clockUnix =
        (DeviceClock::UtcNow().ToFileTimeUtc() - 116444736000000000LL) / 10'000'000;
    // The two clocks are read one after the other and time() counts whole seconds, hence the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(clockUnix), static_cast<double>(unixNow), 2.0);
    EXPECT_NEAR(DeviceClock::LocalNow().SecondsSince(DeviceClock::UtcNow()), 0.0, 2.0)
        << "a local and a UTC reading of the same moment compare as instants";
    const double realtime = DeviceClock::RealtimeSinceStartup();
    EXPECT_GE(realtime, 0.0);

    const DateTime before = DeviceClock::UtcNow();
    // Advancing while the system clock is followed switches to a set clock that starts from the
    // present moment, here one day on.
    DeviceClock::Advance(86400);
    EXPECT_TRUE(DeviceClock::IsSet());
    EXPECT_NEAR(DeviceClock::UtcNow().SecondsSince(before), 86400.0, 2.0);
    // Real time kept running between the earlier reading and the advance, so it may exceed the sum
    // but not fall short of it.
    EXPECT_GE(DeviceClock::RealtimeSinceStartup(), realtime + 86400.0);
}
