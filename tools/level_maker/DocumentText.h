#pragma once
// The text of a generated document: indented one space per level like the engine's own dumps, with two
// changes that keep the files short and readable. A number is written with the fewest digits that read
// back as the same value (a float-born 0.51 stays "0.51", not "0.5099999904632568"), and an array of
// plain values that fits in a short line stays on one line ("position": [0.0, -0.5, 150.0]).
#include <string>

#include <nlohmann/json.hpp>

namespace level_maker {

// Arrays of plain values whose one-line form is at most this long stay on one line.
inline constexpr std::size_t kShortArray = 80;

std::string DocumentText(const nlohmann::ordered_json& document);

}  // namespace level_maker
