/*
 * Parses the endpoint's text in stages: trim, cut at the first "#", split each half into three
 * whole numbers, then build the date. Malformed text fails here, while values that FromParts
 * rejects come back with its error and the text in front.
 */
#include "sdk/ServerTimeText.h"

#include <charconv>
#include <string>

#include "engine/DeviceClock.h"

namespace sdk {
namespace {

bool ParseInt(std::string_view text, int& out) {
    // Nine digits at most keep the value inside a 32-bit int, as 999999999 fits and ten digits may
    // not.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::from_chars(text.data(), text.data() + text.size(), out).ec == std::errc();
}

bool SplitThree(std::string_view text, char sep, int out[3]) {
    for (int i = 0; i < 3; ++i) {
        // The third part takes all that remains, so a surplus separator fails: "5-11-2023-1"
        // leaves "2023-1", which is not all digits.
        const std::size_t at = i < 2 ? text.find(sep) : text.size();
        if (at == std::string_view::npos || !ParseInt(text.substr(0, at), out[i])) return false;
        text.remove_prefix(i < 2 ? at + 1 : at);
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

engine::Result<engine::DateTime> ParseServerTimeText(std::string_view dateType) {
    const std::string_view text = Trim(dateType);
    const std::size_t hash = text.find('#');
    int date[3], time[3];
    if (hash == std::string_view::npos || !SplitThree(text.substr(0, hash), '-', date) ||
        !SplitThree(text.substr(hash + 1), ':', time))
        return engine::Fail("expected day-month-year#hour:minute:second, got \"" +
                            std::string(dateType.substr(0, 64)) + "\"");
    // FromParts wants the year first, so the date goes in reversed: "5-11-2023" was split into {5,
    // 11, 2023} and is passed as 2023, 11, 5.
    auto t =
        engine::DateTime::FromParts(date[2], date[1], date[0], time[0], time[1], time[2], 0,
                                    engine::DateTimeKind::Local, engine::DeviceClock::UtcOffsetMinutes());
    if (!t) return engine::Fail("\"" + std::string(text.substr(0, 64)) + "\": " + t.error());
    return t;
}

}  // namespace sdk
