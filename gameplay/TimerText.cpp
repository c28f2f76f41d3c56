/*
 * Turns a time in seconds into minutes, seconds and low millisecond digits, and those into the
 * clock's text. Split does the arithmetic through CeilToInt and Format pads and joins the results
 * through Number; no state is kept between calls.
 */
#include "gameplay/TimerText.h"

#include <climits>
#include <cmath>
#include <cstdlib>

int TimerText::CeilToInt(float v) {
    double c = std::ceil(static_cast<double>(v));
    // NaN fails both range comparisons below and would reach the cast, where converting it to int
    // is undefined.
    if (std::isnan(c)) return 0;
    if (c >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (c <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(c);
}

// For example, 75.25 s rounds up to 76, giving 1 min and 16 s; the product 75250 leaves 50 as
// milliSec.
TimerDigits TimerText::Split(float timeInSec) {
    int c = CeilToInt(timeInSec);
    float milli = timeInSec * 1000.0f;  // float on purpose, see the header
    int m = CeilToInt(milli);
    return {c / 60, c % 60, m % 100};
}

std::string TimerText::Number(int v, int minDigits) {
    // The magnitude as unsigned, so INT_MIN has one.
    unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(v))
                                   : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::optional<std::string> TimerText::Format(int timeFormat, const TimerDigits& d) {
    const std::string ss = Number(d.sec, 2);
    const std::string mm = Number(d.min, 2);
    const std::string ms = Number(d.milliSec, 1);
    switch (timeFormat) {
        case 0:
            return ss;
        case 1:
            return ss + ":" + ms + "s";
        case 2:
            return mm + ":" + ss;
        case 3:
            return mm + ":" + ss + ":" + ms + "s";
        case 4:
            // Auto drops the minutes while they are 0: {1, 16, 50} gives "01:16:50s", and {0, 9,
            // 5} gives "09:5s".
            return d.min > 0 ? mm + ":" + ss + ":" + ms + "s" : ss + ":" + ms + "s";
        default:
            return std::nullopt;
    }
}
