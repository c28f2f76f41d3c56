#pragma once
// Reconciling the player record with its cloud copy, the saved game "GameName". The local record wins
// whenever there is one; the cloud copy is taken only when there is none. A local record equal to the
// defaults counts as none: start-up writes a fresh record before any cloud step, and that record must
// not replace a reinstalled player's cloud save. A cloud text that is no record counts as none too.
//
// The cloud text is the record's JSON with every non-ASCII character written as a \u escape, so it is
// pure ASCII and reads back the same; cloud bytes are read as UTF-8, and invalid UTF-8 is no record.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "services/GameData.h"

namespace services {

struct CloudLine {
    engine::LogLevel level;
    std::string text;
};

struct CloudOutcome {
    GameData record;                                  // the record to keep in memory and in the file
    std::optional<std::vector<std::uint8_t>> commit;  // bytes to commit; none: no commit
    // The cloud's bytes that the commit replaces, when different: the caller keeps them in a file.
    std::optional<std::vector<std::uint8_t>> replacedCloud;
    std::vector<CloudLine> lines;  // for the engine's logs, in order
};

// The cloud text of a record: JSON, ASCII only.
std::string CloudText(const GameData& record);

// `cloud`: the saved game's bytes (empty: none); `localText`: the local record as JSON text (empty:
// none or unreadable).
CloudOutcome Reconcile(std::span<const std::uint8_t> cloud, std::string_view localText);

// Keeps `bytes` as "<folder>/GameData.cloud-<UTC yyyyMMddTHHmmssZ>.json", leaving the five newest such
// files. Returns the file's path, or an error.
engine::Result<std::string> KeepCloudCopy(const std::string& folder, std::span<const std::uint8_t> bytes,
                                          std::int64_t unixSeconds);

}  // namespace services
