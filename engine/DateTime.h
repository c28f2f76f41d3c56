#pragma once
// A calendar moment: 100-ns ticks since 0001-01-01 00:00 (proleptic Gregorian) on the clock it was
// read from, local wall time or UTC. Local values carry the UTC offset that applied when they were
// made, so they can be turned into UTC. Values come from DeviceClock, never from the system clock.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace engine {

enum class DateTimeKind { Local, Utc };

class DateTime {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

    DateTime() = default;  // 0001-01-01 00:00:00, local
    // Out-of-range parts (month 13, 30 February, hour 24, year 0) are an error, not a wrap.
    static Result<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0, int millisecond = 0,
                                      DateTimeKind kind = DateTimeKind::Local, int utcOffsetMinutes = 0);
    // ticks are clamped to the representable range.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Local,
                              int utcOffsetMinutes = 0);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int UtcOffsetMinutes() const { return kind_ == DateTimeKind::Utc ? 0 : offsetMinutes_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday

    // Arithmetic saturates at the ends of the range instead of wrapping.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const { return AddSeconds(days * 86'400.0); }
    DateTime Date() const;  // the same day at midnight

    DateTime ToUniversal() const;
    DateTime ToLocal(int utcOffsetMinutes) const;
    std::int64_t UtcTicks() const { return ToUniversal().ticks_; }

    // Two local values compare and subtract by wall time (a claim at 20:00 is due again at 20:00 the
    // next day whatever the offsets say); a local and a UTC value compare as instants.
    std::int64_t TicksSince(const DateTime& earlier) const;
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(TicksSince(earlier)) / kTicksPerSecond;
    }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.TicksSince(b) == 0; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.TicksSince(b) <=> 0;
    }

    // The stored text form, exact to the second: "2024-03-07 14:07:09", UTC values end in "Z".
    // Fractions of a second are dropped, so Parse(ToText()) equals the value truncated to the second.
    std::string ToText() const;
    static Result<DateTime> Parse(std::string_view text, int utcOffsetMinutes = 0);

    // Fixed-width patterns: yyyy MM dd HH (00-23) mm ss fff; any other character is a literal.
    // No 12-hour field: without an AM/PM mark "12:00:00" cannot say whether it is midnight or noon.
    // ParseExact wants every field at its full width and a valid date.
    std::string Format(std::string_view pattern) const;
    static Result<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                       DateTimeKind kind = DateTimeKind::Local, int utcOffsetMinutes = 0);

    // UTC file time: 100-ns intervals since 1601-01-01 00:00 UTC.
    std::int64_t ToFileTimeUtc() const;
    static DateTime FromFileTimeUtc(std::int64_t fileTime);

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Local;
    int offsetMinutes_ = 0;
};

}  // namespace engine
