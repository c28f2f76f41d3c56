#pragma once
// The nesting limit for JSON read from outside the program (the driver's lines, the configuration
// download, scene documents, records, settings). The parser itself copes with any depth, but copying,
// writing and destroying a value recurse once per level: a line of 70,000 brackets would overflow the
// stack long after parsing succeeded. Our own documents nest at most about 15 levels.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 128;

// The error "nested deeper than 128 levels at byte 4711" when text opens more arrays and objects
// inside each other than maxDepth; nothing when it stays within. Brackets inside strings do not count.
// A linear scan that never recurses, run before the parser.
inline std::optional<std::string> JsonDepthError(std::string_view text, int maxDepth = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " levels at byte " +
                       std::to_string(i);
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return std::nullopt;
}

}  // namespace engine
