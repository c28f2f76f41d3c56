#pragma once
// Which bikes or heroes are owned, as stored in the preference store: one character per item, '1'
// owned and '0' locked, item n (1-based) at position n-1. The garage and the hero page read and write
// it only through this class.
//
// Repair of a bad stored value (a shorter string, a longer one, or characters other than '0'/'1'):
// the reader never indexes past the end. Every stored '1' within the length stays owned; a missing or
// unreadable position takes the character of the first value ("1000000000": bike 1 is always owned,
// as on a fresh install); characters past the length are dropped. The repaired string is stored back
// at once and one warning is logged, so the store holds the full length from then on. An absent key
// reads as the first value and is not stored (the owning page stores it when it starts).
#include <string>
#include <string_view>

class UnlockString {
public:
    UnlockString(std::string key, int length, std::string initial);
    static UnlockString Bikes();   // "TotalUnlocked_Bike", 10 items, first value "1000000000"
    static UnlockString Heroes();  // "TotalUnlocked_Heroes", 6 items, first value "100000"

    const std::string& key() const { return key_; }
    int length() const { return length_; }

    std::string Read() const;           // always `length` characters of '0' and '1'
    bool IsUnlocked(int item) const;    // false for an item outside 1..length
    void Unlock(int item) const;        // sets the item's character to '1' and stores; outside: nothing
    void StoreInitialIfAbsent() const;  // the first start of the owning page

    // The repaired form of `stored`; `repaired` (optional) says whether anything had to change.
    static std::string Repair(std::string_view stored, int length, std::string_view initial,
                              bool* repaired = nullptr);

private:
    std::string key_;
    int length_;
    std::string initial_;
};
