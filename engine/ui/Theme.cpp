/*
 * Keeps one process-wide table of named colours, filled from JSON. Load reads a file and passes
 * its text to LoadText, which parses and checks everything before swapping the new table in;
 * LoadOnce skips that when the path is already the current source. Every access to the shared
 * state takes its mutex, and lookups return copies, so a caller's result survives a later reload.
 */
#include "engine/ui/Theme.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, Color, std::less<>> colors;
    std::string source;
};
State& S() {
    // Built on first use, so other static initialisers can call the theme safely in any order.
    static State s;
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a character that is no hex digit; ReadColor tests for it.
    return -1;
}

Result<Color> ReadColor(const nlohmann::json& j, const std::string& where) {
    // Alpha starts at 1, so the forms without an alpha channel come out opaque.
    Color c{0, 0, 0, 1};
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return Fail(where + ": expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        float* out[4] = {&c.r, &c.g, &c.b, &c.a};
        // Each step takes two digits: in "#FF8000", i = 3 reads "80" into channel (3 - 1) / 2 = 1,
        // green, as 128 / 255.
        for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return Fail(where + ": \"" + s + "\" is not a hex colour");
            *out[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return c;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return Fail(where + ": expected [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    float* out[4] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Fail(where + ": channel " + std::to_string(i) + " is not a number");
        const double v = j[i].get<double>();
        // Written as a negated range test so that NaN is refused too.
        if (!(v >= 0 && v <= 1)) return Fail(where + ": channel " + std::to_string(i) + " is outside 0..1");
        *out[i] = static_cast<float>(v);
    }
    return c;
}

}  // namespace

Result<void> Theme::LoadText(std::string_view json, const std::string& place) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        return Fail(place + ": " + e.what());
    }
    if (!doc.is_object() || !doc.contains("colors") || !doc["colors"].is_object())
        return Fail(place + ": expected an object with \"colors\"");
    // Colours collect in a local map, so an error in a later entry leaves the current theme whole.
    std::map<std::string, Color, std::less<>> colors;
    for (const auto& [name, value] : doc["colors"].items()) {
        auto c = ReadColor(value, place + ": colors." + name);
        if (!c) return Error{c.error()};
        colors.emplace(name, *c);
    }
    // Taken only after parsing, so readers wait just for the swap, and they see colours and source
    // change together.
    std::lock_guard lock(S().mutex);
    S().colors = std::move(colors);
    S().source = place;
    return Ok();
}

Result<void> Theme::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadText(text, path);
}

Result<void> Theme::LoadOnce(const std::string& path) {
    {
        // This scope releases the lock before Load, because LoadText locks the same non-recursive
        // mutex and would deadlock. Only the latest source is compared: loading A, then B, then A
        // reads A again.
        std::lock_guard lock(S().mutex);
        if (S().source == path) return Ok();
    }
    return Load(path);
}

std::optional<Color> Theme::Find(std::string_view name) {
    // A name without the prefix passes through unchanged, so both spellings find the same entry.
    if (name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
    std::lock_guard lock(S().mutex);
    auto it = S().colors.find(name);
    if (it == S().colors.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Theme::Names() {
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    for (const auto& [name, c] : S().colors) out.push_back(name);
    return out;
}

std::string Theme::Source() {
    std::lock_guard lock(S().mutex);
    return S().source;
}

void Theme::Clear() {
    std::lock_guard lock(S().mutex);
    S().colors.clear();
    S().source.clear();
}

}  // namespace engine
