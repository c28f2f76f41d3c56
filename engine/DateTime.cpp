/*
 * Keeps a moment as one tick count from 0001-01-01 plus a kind and a UTC offset, and works out
 * calendar parts from it on request. FromParts checks its input and refuses bad parts, while
 * FromTicks clamps to the valid range; arithmetic and conversions end in FromTicks and return new
 * values. Format and ParseExact read patterns through the same field table, so they understand the
 * same tokens. Parsed numbers go through FromParts, which keeps the range rules in one place.
 */
#include "engine/DateTime.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
// 1601-01-01 is day 584388 after 0001-01-01.
constexpr std::int64_t kFileTimeEpochTicks = 584'388 * DateTime::kTicksPerDay;

bool IsLeap(int y) {
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    // The month must be 1 to 12, since it indexes the table.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date (H. Hinnant's civil-day algorithm).
std::int64_t DayNumber(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the very end, so January and
    // February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = y / 400;  // y >= 0 here
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1601-01-01 becomes year 1600, so era is 4, yoe 0 and doy 306; 4 * 146097 + 306 - 306 gives
    // 584388, the file-time epoch day.
    return era * 146097 + doe - 306;  // 0000-03-01 is day -306
}

struct Civil {
    int year, month, day;
};

// The inverse of DayNumber, for day numbers from 0 up. Day 584388 gives era 4, doe 306, yoe 0, mp
// 10 and so 1601-01-01.
Civil FromDayNumber(std::int64_t n) {
    n += 306;
    const std::int64_t era = n / 146097;
    const std::int64_t doe = n - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of a
    // 400-year cycle: doe 146096 gives 145999 / 365 = 399, where leaving it out would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took away.
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return {y, m, d};
}

std::int64_t Clamp(std::int64_t t) {
    return t < 0 ? 0 : t > DateTime::kMaxTicks ? DateTime::kMaxTicks : t;
}

// a + b without overflow, saturating; the tick range is far inside int64 so clamping afterwards works.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // A sum overflows only when both numbers have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

}  // namespace

Result<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                     int millisecond, DateTimeKind kind, int utcOffsetMinutes) {
    char where[96];
    std::snprintf(where, sizeof where, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute,
                  second, millisecond);
    if (year < 1 || year > 9999) return Fail(std::string("date-time ") + where + ": year out of range");
    if (month < 1 || month > 12) return Fail(std::string("date-time ") + where + ": month out of range");
    // The month has to be checked before this line, because DaysInMonth uses it as an index.
    if (day < 1 || day > DaysInMonth(year, month))
        return Fail(std::string("date-time ") + where + ": day out of range");
    // Second 60 is refused, so a leap second cannot be expressed.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return Fail(std::string("date-time ") + where + ": time of day out of range");
    if (utcOffsetMinutes < -14 * 60 || utcOffsetMinutes > 14 * 60)
        return Fail(std::string("date-time ") + where + ": UTC offset out of range");
    // 0001-01-01 is day 0, so 01:00 on 0001-01-02 is one day plus one hour of ticks.
    const std::int64_t ticks = DayNumber(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                               minute * kTicksPerMinute + second * kTicksPerSecond +
                               millisecond * kTicksPerMillisecond;
    return FromTicks(ticks, kind, utcOffsetMinutes);
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind, int utcOffsetMinutes) {
    DateTime t;
    // Out-of-range ticks become the first or last valid moment rather than an error. The part
    // getters rely on this, since their divisions and remainders need a count that is not
    // negative.
    t.ticks_ = Clamp(ticks);
    t.kind_ = kind;
    // A UTC value holds offset 0 whatever the caller passed.
    t.offsetMinutes_ = kind == DateTimeKind::Utc ? 0 : utcOffsetMinutes;
    return t;
}

int DateTime::Year() const {
    return FromDayNumber(ticks_ / kTicksPerDay).year;
}
int DateTime::Month() const {
    return FromDayNumber(ticks_ / kTicksPerDay).month;
}
int DateTime::Day() const {
    return FromDayNumber(ticks_ / kTicksPerDay).day;
}
int DateTime::Hour() const {
    // The remainder drops whole days and the division drops the smaller units: 13:05 leaves 13
    // hours and 5 minutes, giving 13. Minute, Second and Millisecond work the same way one unit
    // down.
    return static_cast<int>(ticks_ % kTicksPerDay / kTicksPerHour);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute);
}
int DateTime::Second() const {
    return static_cast<int>(ticks_ % kTicksPerMinute / kTicksPerSecond);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ % kTicksPerSecond / kTicksPerMillisecond);
}
int DateTime::DayOfWeek() const {
    // Sunday is 0. Day 0 gives 1, a Monday, and 1601-01-01 gives 584389 % 7 = 1, also a Monday.
    return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}  // 0001-01-01: Monday

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    return FromTicks(SaturatingAdd(ticks_, ticks), kind_, offsetMinutes_);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double t = std::round(seconds * kTicksPerSecond);
    // NaN leaves the time unchanged. It and the range tests below must come before the cast,
    // because converting NaN or a double outside the integer range is undefined.
    if (std::isnan(t)) return *this;
    if (t >= static_cast<double>(kMaxTicks)) return FromTicks(kMaxTicks, kind_, offsetMinutes_);
    if (t <= -static_cast<double>(kMaxTicks)) return FromTicks(0, kind_, offsetMinutes_);
    return AddTicks(static_cast<std::int64_t>(t));
}

DateTime DateTime::Date() const {
    // Midnight of the value's own calendar day, so for a local time it is local midnight, not UTC
    // midnight.
    return FromTicks(ticks_ - ticks_ % kTicksPerDay, kind_, offsetMinutes_);
}

DateTime DateTime::ToUniversal() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset is local minus UTC: 14:00 at +120 minutes becomes 12:00.
    return FromTicks(ticks_ - offsetMinutes_ * kTicksPerMinute, DateTimeKind::Utc);
}

DateTime DateTime::ToLocal(int utcOffsetMinutes) const {
    // Going through UTC first lets a value from one local offset be moved to another.
    const DateTime utc = ToUniversal();
    return FromTicks(utc.ticks_ + utcOffsetMinutes * kTicksPerMinute, DateTimeKind::Local, utcOffsetMinutes);
}

std::int64_t DateTime::TicksSince(const DateTime& earlier) const {
    // Two values of the same kind are compared as they read, so 10:00 at +60 and 10:00 at +120
    // minutes are 0 apart. Only mixed kinds are brought to UTC first. The result is negative when
    // the argument is the later one.
    if (kind_ == earlier.kind_) return ticks_ - earlier.ticks_;
    return UtcTicks() - earlier.UtcTicks();
}

std::string DateTime::ToText() const {
    // Fractions of a second are dropped and a local time shows no offset, so Parse must be given
    // the offset again.
    return Format(kind_ == DateTimeKind::Utc ? "yyyy-MM-dd HH:mm:ssZ" : "yyyy-MM-dd HH:mm:ss");
}

Result<DateTime> DateTime::Parse(std::string_view text, int utcOffsetMinutes) {
    // A trailing Z makes the value UTC, and the offset argument is then not used.
    if (!text.empty() && text.back() == 'Z')
        return ParseExact(text, "yyyy-MM-dd HH:mm:ssZ", DateTimeKind::Utc);
    return ParseExact(text, "yyyy-MM-dd HH:mm:ss", DateTimeKind::Local, utcOffsetMinutes);
}

namespace {

struct Field {
    std::string_view token;
    int width;
};

// The field starting at pattern[i], if any.
const Field* FieldAt(std::string_view pattern, std::size_t i) {
    // Tokens are case sensitive: MM is the month, mm the minute. None is the start of another, so
    // their order does not matter.
    static const Field fields[] = {{"yyyy", 4}, {"MM", 2}, {"dd", 2}, {"HH", 2},
                                   {"mm", 2},   {"ss", 2}, {"fff", 3}};
    for (const Field& f : fields)
        if (pattern.substr(i, f.token.size()) == f.token) return &f;
    return nullptr;
}

}  // namespace

std::string DateTime::Format(std::string_view pattern) const {
    std::string out;
    const Civil c = FromDayNumber(ticks_ / kTicksPerDay);
    for (std::size_t i = 0; i < pattern.size();) {
        const Field* f = FieldAt(pattern, i);
        // Anything that is not a whole token is copied as it stands, a single M included.
        if (!f) {
            out += pattern[i++];
            continue;
        }
        int v = 0;
        // The first letter is enough, since it differs between all the tokens in the table.
        switch (f->token[0]) {
            case 'y':
                v = c.year;
                break;
            case 'M':
                v = c.month;
                break;
            case 'd':
                v = c.day;
                break;
            case 'H':
                v = Hour();
                break;
            case 'm':
                v = Minute();
                break;
            case 's':
                v = Second();
                break;
            case 'f':
                v = Millisecond();
                break;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%0*d", f->width, v);
        out += buf;
        i += f->token.size();
    }
    return out;
}

Result<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern, DateTimeKind kind,
                                      int utcOffsetMinutes) {
    auto bad = [&](std::string_view why) {
        // Quotes at most 64 characters of the input, so a long text cannot swell the message.
        return Fail("date-time \"" + std::string(text.substr(0, 64)) + "\": " + std::string(why) +
                    " (expected " + std::string(pattern) + ")");
    };
    // Fields the pattern does not name keep these values: "HH:mm" gives that time on 0001-01-01.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const Field* f = FieldAt(pattern, i);
        if (!f) {
            if (at >= text.size() || text[at] != pattern[i]) return bad("does not match the form");
            ++at;
            ++i;
            continue;
        }
        // The subtraction cannot wrap, because at only moves past characters already checked to
        // exist.
        if (text.size() - at < static_cast<std::size_t>(f->width)) return bad("too short");
        int v = 0;
        for (int k = 0; k < f->width; ++k) {
            const char ch = text[at + k];
            // Each place must hold a digit, so signs, spaces and shorter numbers are refused. Four
            // digits at most also keep v far from overflow.
            if (ch < '0' || ch > '9') return bad("expected a digit");
            v = v * 10 + (ch - '0');
        }
        at += f->width;
        i += f->token.size();
        switch (f->token[0]) {
            case 'y':
                year = v;
                break;
            case 'M':
                month = v;
                break;
            case 'd':
                day = v;
                break;
            case 'H':
                hour = v;
                break;
            case 'm':
                minute = v;
                break;
            case 's':
                second = v;
                break;
            case 'f':
                ms = v;
                break;
        }
    }
    if (at != text.size()) return bad("unexpected text after the date-time");
    Result<DateTime> r = FromParts(year, month, day, hour, minute, second, ms, kind, utcOffsetMinutes);
    if (!r) {
        const std::string& e = r.error();  // "date-time <parts>: <reason>"
        // Keeps only the reason, such as "day out of range" for 30 February. The colons inside the
        // time have no space after them, so the last ": " is the one before the reason.
        return bad(std::string_view(e).substr(e.rfind(": ") + 2));
    }
    return r;
}

std::int64_t DateTime::ToFileTimeUtc() const {
    // Dates before 1601 give a negative number.
    return UtcTicks() - kFileTimeEpochTicks;
}

DateTime DateTime::FromFileTimeUtc(std::int64_t fileTime) {
    // File time 0 is 1601-01-01 00:00 UTC. The sum saturates, so a huge input ends at the last
    // valid moment instead of wrapping round.
    return FromTicks(SaturatingAdd(fileTime, kFileTimeEpochTicks), DateTimeKind::Utc);
}

}  // namespace engine
