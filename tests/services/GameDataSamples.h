/*
 * Supplies the GameData tests with sample records and with the stored files to compare them with.
 * MakeRecord chooses each value by the member's type and its position in the ForEachField order,
 * so inserting or moving a member shifts the values after it and the stored files stop matching.
 */
#pragma once
// The records the fixture program in fixtures/ builds, rebuilt here field by field: field k (1-based)
// holds a value derived from k, so a value in the wrong member shows.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "services/GameData.h"

namespace samples {

inline services::GameData MakeRecord(bool everyListFilled) {
    services::GameData g;
    int k = 0;
    engine::ForEachField<services::GameData>([&](const auto& f) {
        ++k;
        auto& v = g.*(f.member);
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
            v = k % 2 == 1;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            // Odd fields are positive, even ones negative: k = 3 gives 3007, k = 4 gives -4007.
            v = (k % 2 == 0 ? -1 : 1) * (k * 1000 + 7);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            // Ends in a two-byte and a three-byte UTF-8 character, so byte length and character
            // count differ.
            v = "text-" + std::to_string(k) + " \xC3\xA9\xE2\x9C\x93";
        } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
            // With false, a field whose k divides by 7 keeps an empty list; with true it gets one
            // element.
            const int count = everyListFilled ? k % 7 + 1 : k % 7;
            for (int i = 0; i < count; ++i) v.push_back(k * 10 + i);
        } else if constexpr (std::is_same_v<T, std::vector<services::CharacterWingData>>) {
            for (int i = 0; i < 3; ++i) {
                services::CharacterWingData w;
                // Gives {0}, {100, 101} and {200, 201, 202}.
                for (int j = 0; j <= i; ++j) w.mWingData.push_back(i * 100 + j);
                v.push_back(w);
            }
        } else {
            v = std::vector<std::string>{"com.hero.one", "com.hero.two", "com.hero.three"};
        }
    });
    return g;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Fixture(const char* name) {
    return std::string(HR_SOURCE_DIR) + "/tests/services/fixtures/" + name;
}

}  // namespace samples
