/*
 * Keeps ownership flags as a string of '0' and '1' in the preference store. Reads pass through
 * Repair, which returns a string of exactly the wanted length, and that lets IsUnlocked and Unlock
 * index it after checking only the item number. Nothing is cached, so each query sees the stored
 * value as it is now.
 */
#include "gameplay/UnlockString.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "gameplay/StaticVariables.h"

using engine::Log;
using engine::PlayerPrefs;

UnlockString::UnlockString(std::string key, int length, std::string initial)
    : key_(std::move(key)), length_(length < 0 ? 0 : length), initial_(std::move(initial)) {}

UnlockString UnlockString::Bikes() {
    return UnlockString(StaticVariables::TotalUnlocked_Bike, 10, "1000000000");
}

UnlockString UnlockString::Heroes() {
    return UnlockString(StaticVariables::TotalUnlocked_Heroes, 6, "100000");
}

std::string UnlockString::Repair(std::string_view stored, int length, std::string_view initial,
                                 bool* repaired) {
    std::string out(static_cast<std::size_t>(length < 0 ? 0 : length), '0');
    // A wrong length alone counts as a change, so an overlong string is reported even if the
    // characters kept are all valid.
    bool changed = stored.size() != out.size();
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = i < stored.size() ? stored[i] : '\0';
        if (c == '1' || c == '0') {
            out[i] = c;
        } else {
            // With length 6 and first value "100000", a stored "01x" becomes "010000": the first
            // two characters are kept, while 'x' and the missing positions come from the first
            // value.
            out[i] = i < initial.size() && initial[i] == '1' ? '1' : '0';
            changed = true;
        }
    }
    if (repaired) *repaired = changed;
    return out;
}

std::string UnlockString::Read() const {
    // The first value goes through Repair as well, so the result has the full length even if
    // initial_ is shorter.
    if (!PlayerPrefs::HasKey(key_)) return Repair(initial_, length_, initial_);
    std::string stored = PlayerPrefs::GetString(key_);
    bool repaired = false;
    std::string value = Repair(stored, length_, initial_, &repaired);
    if (repaired) {
        Log::Warn("progress") << key_ << ": stored \"" << stored << "\" is not " << length_
                              << " characters of 0 and 1; repaired to \"" << value << "\"";
        PlayerPrefs::SetString(key_, value);
    }
    return value;
}

bool UnlockString::IsUnlocked(int item) const {
    if (item < 1 || item > length_) return false;
    return Read()[static_cast<std::size_t>(item - 1)] == '1';
}

void UnlockString::Unlock(int item) const {
    if (item < 1 || item > length_) return;
    // Starting from Read means a damaged value is repaired before the new item is added, and the
    // other owned items are kept.
    std::string value = Read();
    value[static_cast<std::size_t>(item - 1)] = '1';
    PlayerPrefs::SetString(key_, value);
}

void UnlockString::StoreInitialIfAbsent() const {
    if (!PlayerPrefs::HasKey(key_)) PlayerPrefs::SetString(key_, initial_);
}
