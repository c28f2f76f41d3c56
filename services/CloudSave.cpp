/*
 * Chooses between the local player record and its cloud copy, and files away cloud bytes that are
 * about to be replaced. Reconcile parses both inputs, picks one record and describes what to
 * commit and log, without touching disk or cloud itself; the caller acts on that outcome.
 * KeepCloudCopy is the disk half, meant for the bytes returned in replacedCloud.
 */
#include "services/CloudSave.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/json/Record.h"
#include "services/GameDataFile.h"

namespace services {
namespace {

constexpr std::size_t kKeptCopies = 5;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t c = s[i];
        int extra = 0;
        // min is the smallest code point that needs this sequence length; a smaller result is an
        // overlong form. C0 80 decodes to 0, below 0x80, and is refused.
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the input: E2 82 at the very end has i + 2
        // equal to the size and fails here, before the loop could read past it.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A fresh record, also as it reads back from the file and then from its JSON text (an absent text
// comes back as an empty one).
bool IsDefaults(const GameData& record) {
    // Built once, on the first call, and holding up to three forms. A round trip that fails leaves
    // its form out, and the plain fresh record is still compared.
    static const std::vector<GameData> forms = [] {
        std::vector<GameData> out{GameData{}};
        if (auto back = DecodeGameData(EncodeGameData(GameData{}))) {
            out.push_back(*back);
            GameData viaText;
            if (engine::RecordFromText(engine::RecordToText(*back), viaText)) out.push_back(viaText);
        }
        return out;
    }();
    return std::find(forms.begin(), forms.end(), record) != forms.end();
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace

std::string CloudText(const GameData& record) {
    return engine::WriteRecordText(record, /*ascii=*/true);
}

// Each side is first reduced to a record or nothing, and the four combinations then pick the
// result. Parse failures become log lines rather than errors, so the caller gets a usable record
// in every case.
CloudOutcome Reconcile(std::span<const std::uint8_t> cloud, std::string_view localText) {
    CloudOutcome out;
    auto line = [&](engine::LogLevel level, std::string text) {
        out.lines.push_back({level, std::move(text)});
    };
    const std::string_view cloudRaw(reinterpret_cast<const char*>(cloud.data()), cloud.size());

    // Stays empty for missing, non-UTF-8 and unparsable bytes alike. The raw cloud bytes are still
    // consulted further down, because unreadable bytes are also something a commit would
    // overwrite.
    std::optional<GameData> cloudRecord;
    if (!cloud.empty()) {
        GameData r;
        if (!IsUtf8(cloud)) {
            line(engine::LogLevel::Error, "Cloud Data:::: not UTF-8 text; counts as none");
        } else if (auto read = engine::RecordFromText(cloudRaw, r); !read) {
            line(engine::LogLevel::Error,
                 "Cloud Data:::: not a player record (" + read.error() + "); counts as none");
        } else {
            cloudRecord = std::move(r);
        }
    }
    std::optional<GameData> localRecord;
    if (!localText.empty()) {
        GameData r;
        if (auto read = engine::RecordFromText(localText, r); read && !IsDefaults(r))
            localRecord = std::move(r);
    }

    // With no record on either side a fresh one is used, and it is committed below like a local
    // one.
    if (!cloudRecord && !localRecord) {
        out.record = GameData{};
        line(engine::LogLevel::Error, "Local Data::::New Data");
        line(engine::LogLevel::Error, "Cloud Data::::New Data");
    } else if (cloudRecord && !localRecord) {
        out.record = *cloudRecord;
        line(engine::LogLevel::Error, "Cloud Data::::" + std::string(cloudRaw));
    } else if (!cloudRecord) {
        out.record = *localRecord;
        line(engine::LogLevel::Error, "Local Data::::" + std::string(localText));
        line(engine::LogLevel::Error,
             "Cloud Data::::" + (cloud.empty() ? std::string() : std::string("(no record)")));
    } else {
        out.record = *localRecord;
        line(engine::LogLevel::Error, "Local Data::::" + std::string(localText));
    }
    if (cloudRecord && !localRecord) return out;  // the cloud copy was taken: nothing to commit

    // Reached when the local or a fresh record was chosen. The commit is set even if the cloud
    // already holds the same text; replacedCloud is set only when bytes exist and differ, which
    // includes bytes that could not be read as a record.
    const std::string commitText = CloudText(out.record);
    out.commit = Bytes(commitText);
    if (!cloud.empty() && cloudRaw != commitText)
        out.replacedCloud = std::vector<std::uint8_t>(cloud.begin(), cloud.end());
    return out;
}

engine::Result<std::string> KeepCloudCopy(const std::string& folder, std::span<const std::uint8_t> bytes,
                                          std::int64_t unixSeconds) {
    namespace fs = std::filesystem;
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // UTC keeps the names independent of the device's time zone.
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string path = folder + "/GameData.cloud-" + stamp + ".json";
    // Two copies in one second: the later one takes a counter rather than replacing the first.
    for (int n = 2; fs::exists(path) && n < 100; ++n)
        path = folder + "/GameData.cloud-" + stamp + "-" + std::to_string(n) + ".json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the check brings out write errors that buffering would hide, and
        // returning here leaves the older copies unpruned.
        if (!out.flush()) return engine::Fail(path + ": cannot write the cloud copy");
    }
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("GameData.cloud-", 0) == 0 && entry.path().extension() == ".json")
            copies.push_back(entry.path());
    }
    // The stamp sorts as time; the oldest go first.
    std::sort(copies.begin(), copies.end());
    // The file just written is counted, so with five older copies one is removed. The entry leaves
    // the list even if its removal fails, which keeps the loop finite.
    while (copies.size() > kKeptCopies) {
        fs::remove(copies.front(), ec);
        copies.erase(copies.begin());
    }
    return path;
}

}  // namespace services
