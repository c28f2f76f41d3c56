/*
 * Holds the rules the in-house downloads share: where files lie, when they are stale, which
 * addresses are accepted and how large they may be. IsRefreshDue and RecordDownload work as a pair
 * on the same two PlayerPrefs keys, one reading the package and date that the other wrote.
 * Addresses and ceilings are read from the current settings at each call, so nothing is cached
 * here.
 */
#include "sdk/InHouseAdFiles.h"

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "services/SettingAddress.h"

namespace sdk::inhouse {

namespace {
// The stored form keeps the day only: the hour is always midnight, written as 00 (a 12-hour field would
// write 12:00:00 and could not be told from noon).
constexpr std::string_view kStoredPattern = "MM/dd/yyyy HH:mm:ss";

// A value below 1 falls back, so a zero or negative setting cannot block every download; fractions
// are cut, 1.9 giving 1.
std::size_t CeilingSetting(std::string_view key, std::size_t fallback) {
    const double v = engine::Settings::Current().GetDouble(key, static_cast<double>(fallback));
    return v >= 1 ? static_cast<std::size_t>(v) : fallback;
}
}  // namespace

std::string DataFile(std::string_view name) {
    return engine::Application::PersistentDataPath() + "/" + std::string(name);
}

// The slash is tested first, so a text with both signs must fit the stored pattern exactly. Only
// the day is compared with today: with today 03/07, a stored 03/08 reads as absent, while a later
// hour on 03/07 is accepted.
std::optional<engine::DateTime> ReadStoredDate(std::string_view text, const engine::DateTime& today) {
    engine::Result<engine::DateTime> parsed = engine::Fail("no date");
    if (text.find('/') != std::string_view::npos)
        parsed = engine::DateTime::ParseExact(text, kStoredPattern, engine::DateTimeKind::Local,
                                              today.UtcOffsetMinutes());
    else if (text.find('-') != std::string_view::npos)
        parsed = engine::DateTime::Parse(text, today.UtcOffsetMinutes());
    if (!parsed) return std::nullopt;
    if (parsed.value().Date() > today.Date()) return std::nullopt;  // a clock put back: fetch again
    return parsed.value();
}

std::string DateText(const engine::DateTime& today) {
    return today.Date().Format(kStoredPattern);
}

// Counts midnights passed, not hours: from 03/07 23:50 to 03/08 00:10 is 1, though only 20 minutes
// went by.
long long CalendarDaysBetween(const engine::DateTime& earlier, const engine::DateTime& today) {
    // Both at midnight and compared by wall time, so a 23-hour day still counts as a whole one.
    return today.Date().TicksSince(earlier.Date()) / engine::DateTime::kTicksPerDay;
}

bool IsRefreshDue(std::string_view packageKey, std::string_view dateKey, std::string_view package,
                  const engine::DateTime& today) {
    using engine::PlayerPrefs;
    if (!PlayerPrefs::HasKey(packageKey) || PlayerPrefs::GetString(packageKey) != package ||
        !PlayerPrefs::HasKey(dateKey))
        return true;
    // A file stored today gives 0 days and is kept; one stored yesterday gives 1 and is due.
    const auto stored = ReadStoredDate(PlayerPrefs::GetString(dateKey), today);
    return !stored || CalendarDaysBetween(*stored, today) >= 1;
}

void RecordDownload(std::string_view packageKey, std::string_view dateKey, std::string_view package,
                    const engine::DateTime& today) {
    engine::PlayerPrefs::SetString(dateKey, DateText(today));
    engine::PlayerPrefs::SetString(packageKey, package);
}

std::string ConfiguredAddress(std::string_view configured) {
    return services::ExpandServerUrl(configured, engine::Settings::Current().GetString("server_url"));
}

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.size() > p.size() && url.substr(0, p.size()) == p; };
    return starts("http://") || starts("https://");
}

std::size_t PictureCeilingBytes() {
    return CeilingSetting("inhouse_picture_max_bytes", 8u << 20);
}

// 32u << 20 is 33,554,432 bytes.
std::size_t VideoCeilingBytes() {
    return CeilingSetting("inhouse_video_max_bytes", 32u << 20);
}

}  // namespace sdk::inhouse
