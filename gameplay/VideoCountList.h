#pragma once
// Rewarded videos still to watch per bike or hero, as stored in the preference store: decimal integers
// joined by "_", item n (1-based) at field n-1. The first value is the owning page's editor-set list.
// The garage and the hero page read and write it only through this class.
//
// Repair of a bad stored value (too few fields, too many, or a field that is not a decimal int): the
// reader never indexes past the end. Every readable field within the count keeps its value; a missing
// or unreadable field takes the matching field of the editor-set list, or 1 (one more video) when
// that list has none either; fields past the count are dropped. The repaired list is stored back at
// once and one warning is logged. An absent key reads as the editor-set list and is not stored.
#include <string>
#include <string_view>
#include <vector>

class VideoCountList {
public:
    VideoCountList(std::string key, int count, std::string defaults);

    const std::string& key() const { return key_; }

    std::vector<int> Read() const;  // always `count` fields
    int Get(int item) const;        // 0 for an item outside 1..count
    // Subtracts one from the item's field and stores the list; returns the stored field. Outside
    // 1..count nothing changes and 0 is returned.
    int Decrement(int item) const;
    void StoreDefaultsIfAbsent() const;  // stores the editor-set list as given

    static std::vector<int> Parse(std::string_view text, int count, std::string_view defaults,
                                  bool* repaired = nullptr);
    static std::string Join(const std::vector<int>& fields);

private:
    std::string key_;
    int count_;
    std::string defaults_;
};
