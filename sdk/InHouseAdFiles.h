#pragma once
// What the in-house promotions (the start-up picture, the video ad, the more-games set) share: the
// files they keep in the data folder, the once-a-day refresh rule on the stored date and package, and
// the checks every configured address passes before anything is downloaded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"

namespace sdk::inhouse {

// The data folder + "/" + name.
std::string DataFile(std::string_view name);

// The stored download date: "MM/dd/yyyy HH:mm:ss" when it holds a "/", the stored local text form
// ("2024-03-07 14:07:09") when it holds a "-". Anything else, or a date after `today`, reads as absent.
std::optional<engine::DateTime> ReadStoredDate(std::string_view text, const engine::DateTime& today);
// Today's midnight as it is stored: "03/07/2024 00:00:00".
std::string DateText(const engine::DateTime& today);
// Whole calendar days from `earlier` to `today` (a day of a clock change still counts as one).
long long CalendarDaysBetween(const engine::DateTime& earlier, const engine::DateTime& today);

// Whether the file must be fetched again: no stored package, another package, no readable date, or at
// least one calendar day since it.
bool IsRefreshDue(std::string_view packageKey, std::string_view dateKey, std::string_view package,
                  const engine::DateTime& today);
// Stores today's date and the package after a successful download.
void RecordDownload(std::string_view packageKey, std::string_view dateKey, std::string_view package,
                    const engine::DateTime& today);

// A configured address with a leading "{server_url}" replaced by that setting.
std::string ConfiguredAddress(std::string_view configured);
// Only http and https addresses are downloaded.
bool IsWebAddress(std::string_view url);

// Size ceilings of the downloads (settings "inhouse_picture_max_bytes", "inhouse_video_max_bytes"):
// 8 MB for a picture, 32 MB for a video unless set.
std::size_t PictureCeilingBytes();
std::size_t VideoCeilingBytes();

}  // namespace sdk::inhouse
