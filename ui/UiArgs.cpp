/*
 * Turns a text argument into a Vector2 by reading two floats in turn: "12.5,-3" stops at the
 * comma, skips it and gives (12.5, -3), while "12.5" alone fails.
 */
#include "ui/UiArgs.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Log.h"

std::optional<engine::Vector2> ParsePair(const engine::Arg& a, std::string_view where) {
    const std::string* s = std::get_if<std::string>(&a);
    if (s) {
        const char* p = s->c_str();
        char* end = nullptr;
        float x = std::strtof(p, &end);
        if (end != p) {
            p = end;
            while (*p == ' ' || *p == ',') ++p;
            float y = std::strtof(p, &end);
            if (end != p) {
                while (*end == ' ') ++end;
                // Trailing text such as the last part of "1,2,3" is rejected, as are infinities
                // and NaN.
                if (*end == '\0' && std::isfinite(x) && std::isfinite(y)) return engine::Vector2{x, y};
            }
        }
    }
    engine::Log::Error("ui") << where << ": expected \"x,y\", got \"" << (s ? *s : std::string()) << "\"";
    return std::nullopt;
}
