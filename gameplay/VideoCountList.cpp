/*
 * Stores a fixed number of integer counts under one preference key, joined by underscores. Read
 * splits and checks the text, fills bad fields from the defaults and writes a repaired list back.
 * Get and Decrement both go through Read, so they work on a list of the expected length, and item
 * numbers start at 1.
 */
#include "gameplay/VideoCountList.h"

#include <charconv>
#include <climits>
#include <optional>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {

// Returns one part more than there are underscores: "3__5" gives "3", "" and "5", and an empty
// text gives one empty part. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('_', start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// The whole field must be one decimal int (an optional '-', digits, nothing else).
std::optional<int> ParseField(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int v = 0;
    // from_chars reports a number too large for int as an error, and it takes neither a leading
    // '+' nor spaces, so such fields count as unreadable.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

VideoCountList::VideoCountList(std::string key, int count, std::string defaults)
    : key_(std::move(key)), count_(count < 0 ? 0 : count), defaults_(std::move(defaults)) {}

std::vector<int> VideoCountList::Parse(std::string_view text, int count, std::string_view defaults,
                                       bool* repaired) {
    std::vector<std::string_view> fields = Split(text);
    std::vector<std::string_view> fallback = Split(defaults);
    // The 1 is the last resort, left in place when neither the text nor the defaults hold a
    // readable number for that position.
    std::vector<int> out(static_cast<std::size_t>(count < 0 ? 0 : count), 1);
    bool changed = fields.size() != out.size();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // With count 3 and defaults "2_2_2", the text "4_x" gives 4, 2, 2: the first field is
        // read, the second is unreadable and the third is missing.
        std::optional<int> v = i < fields.size() ? ParseField(fields[i]) : std::nullopt;
        if (v) {
            out[i] = *v;
            continue;
        }
        changed = true;
        if (i < fallback.size())
            if (std::optional<int> d = ParseField(fallback[i])) out[i] = *d;
    }
    if (repaired) *repaired = changed;
    return out;
}

std::string VideoCountList::Join(const std::vector<int>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '_';
        out += std::to_string(fields[i]);
    }
    return out;
}

std::vector<int> VideoCountList::Read() const {
    // An absent key yields the defaults without storing them; StoreDefaultsIfAbsent does that.
    if (!PlayerPrefs::HasKey(key_)) return Parse(defaults_, count_, defaults_);
    std::string stored = PlayerPrefs::GetString(key_);
    bool repaired = false;
    std::vector<int> fields = Parse(stored, count_, defaults_, &repaired);
    if (repaired) {
        std::string value = Join(fields);
        Log::Warn("progress") << key_ << ": stored \"" << stored << "\" is not " << count_
                              << " decimal counts joined by _; repaired to \"" << value << "\"";
        PlayerPrefs::SetString(key_, value);
    }
    return fields;
}

int VideoCountList::Get(int item) const {
    // An item out of range gives 0, the same result as a count that has run down to 0.
    if (item < 1 || item > count_) return 0;
    return Read()[static_cast<std::size_t>(item - 1)];
}

int VideoCountList::Decrement(int item) const {
    if (item < 1 || item > count_) return 0;
    std::vector<int> fields = Read();
    int& f = fields[static_cast<std::size_t>(item - 1)];
    // Counts may go below 0; the test only prevents the step below INT_MIN, which would be
    // undefined overflow.
    if (f > INT_MIN) --f;
    PlayerPrefs::SetString(key_, Join(fields));
    // The result is read back from the store, so it is the value a later Get will see.
    return Get(item);
}

void VideoCountList::StoreDefaultsIfAbsent() const {
    // The defaults are stored as given, without a check; a later Read repairs them if they do not
    // fit the count.
    if (!PlayerPrefs::HasKey(key_)) PlayerPrefs::SetString(key_, defaults_);
}
