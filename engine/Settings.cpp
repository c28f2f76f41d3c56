/*
 * Keeps a map from key to text, number or bool, filled in layers where a later write to a key
 * replaces the earlier one. Load runs the layers in order: file, environment, overrides. JSON
 * values keep their type, while the environment and overrides store plain text, so the typed
 * getters parse text at each read. GetInt, GetDouble and GetBool answer a bad value with a warning
 * and the default, GetNumberInRange with an error. Dump takes its text from Shown, which masks
 * secrets.
 */
#include "engine/Settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/json/Depth.h"

namespace engine {
namespace {

constexpr std::string_view kEnvPrefix = "HR_";

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test comes first: with a shorter s the subtraction would wrap round and substr
    // would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string ValueText(const Settings::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    // Whole numbers (ports, ids, counts) read back as digits, never as "1e+12".
    const double d = std::get<double>(v);
    // Below 2^53 a double holds every whole number exactly and the cast fits long long: 8080.0
    // gives "8080", while 0.5 goes to FormatFloat. Infinity passes the trunc test but fails this
    // bound.
    if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
        return std::to_string(static_cast<long long>(d));
    return FormatFloat(d);
}

void WarnType(std::string_view key, const char* type) {
    Log::Warn("settings") << "setting " << key << " does not read as " << type << "; using the default";
}

}  // namespace

Result<Settings> Settings::Load(const std::string& file, char** environment,
                                const std::vector<std::string>& overrides) {
    Settings s;
    if (!file.empty()) {
        Result<void> r = s.MergeFile(file);
        if (!r) return Error{r.error()};
    }
    s.MergeEnvironment(environment);
    for (const std::string& o : overrides) {
        Result<void> r = s.MergeOverride(o);
        if (!r) return Error{r.error()};
    }
    return s;
}

Result<void> Settings::MergeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return MergeJson(text.str(), path);
}

Result<void> Settings::MergeJson(std::string_view text, std::string_view where) {
    // Depth is tested on the raw text, so a document refused here never reaches the parser.
    if (auto deep = JsonDepthError(text)) return Fail(std::string(where) + ": " + *deep);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Fail(std::string(where) + ": " + e.what());
    }
    if (!doc.is_object()) return Fail(std::string(where) + ": expected a JSON object of settings");
    // Values gather here first, so a null, array or nested object part way through returns an
    // error with values_ unchanged.
    std::map<std::string, Value, std::less<>> read;
    for (const auto& [key, v] : doc.items()) {
        if (v.is_string())
            read[key] = v.get<std::string>();
        else if (v.is_boolean())
            read[key] = v.get<bool>();
        else if (v.is_number())
            read[key] = v.get<double>();
        else
            return Fail(std::string(where) + ": " + key + ": expected a string, number or bool, got " +
                        v.type_name());
    }
    for (auto& [key, v] : read) values_[key] = std::move(v);
    return Ok();
}

void Settings::MergeEnvironment(char** environment) {
    if (!environment) return;
    for (char** e = environment; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.substr(0, kEnvPrefix.size()) != kEnvPrefix) continue;
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos || eq == kEnvPrefix.size()) continue;
        // HR_PORT=80 becomes key "port" with the text "80". Only the first '=' splits, so a value
        // may hold more of them.
        values_[Lower(entry.substr(kEnvPrefix.size(), eq - kEnvPrefix.size()))] =
            std::string(entry.substr(eq + 1));
    }
}

// The key keeps its case here, unlike one from the environment: "Port=80" sets "Port", not "port".
// "name=" is accepted and stores empty text.
Result<void> Settings::MergeOverride(std::string_view keyEqualsValue) {
    const auto eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return Fail("setting override \"" + std::string(keyEqualsValue.substr(0, eq)) +
                    "\": expected key=value");
    values_[std::string(keyEqualsValue.substr(0, eq))] = std::string(keyEqualsValue.substr(eq + 1));
    return Ok();
}

void Settings::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
}

bool Settings::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Numbers and bools are turned into text, so this getter never warns, and a secret comes back
// unmasked.
std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : ValueText(it->second);
}

double Settings::GetDouble(std::string_view key, double defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const auto* d = std::get_if<double>(&it->second)) return *d;
    if (const auto* s = std::get_if<std::string>(&it->second)) {
        double v = 0;
        const char* end = s->data() + s->size();
        auto [p, ec] = std::from_chars(s->data(), end, v);
        // p == end demands that the whole text was read: "1.5" passes, "1.5x" falls through to the
        // warning.
        if (ec == std::errc() && p == end && !s->empty()) return v;
    }
    WarnType(key, "a number");
    return defaultValue;
}

// An absent key returns defaultValue without testing it against lo and hi.
Result<double> Settings::GetNumberInRange(std::string_view key, double defaultValue, double lo,
                                          double hi) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto range = [&] {
        return " (expected a number from " + FormatFloat(lo) + " to " + FormatFloat(hi) + ")";
    };
    double v = 0;
    if (const auto* d = std::get_if<double>(&it->second)) {
        v = *d;
    } else if (const auto* s = std::get_if<std::string>(&it->second)) {
        const char* end = s->data() + s->size();
        auto [p, ec] = std::from_chars(s->data(), end, v);
        if (ec != std::errc() || p != end || s->empty())
            return Fail("setting " + std::string(key) + " = \"" + *s + "\" is not a number" + range());
    } else {
        return Fail("setting " + std::string(key) + " = " + Shown(key) + " is not a number" + range());
    }
    // from_chars accepts "nan", and NaN compares false with both bounds, so isfinite has to catch
    // it.
    if (!std::isfinite(v) || v < lo || v > hi)
        return Fail("setting " + std::string(key) + " = " + Shown(key) + " is out of range" + range());
    return v;
}

int Settings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const auto* d = std::get_if<double>(&it->second)) {
        // The range is tested before the cast, as converting a double that int cannot hold is
        // undefined. 2.5 is refused, not cut to 2.
        if (std::trunc(*d) == *d && *d >= -2147483648.0 && *d <= 2147483647.0) return static_cast<int>(*d);
    } else if (const auto* s = std::get_if<std::string>(&it->second)) {
        int v = 0;
        const char* end = s->data() + s->size();
        auto [p, ec] = std::from_chars(s->data(), end, v);
        // Text is parsed as an integer, so "3.0" stops at the point and warns, though the JSON
        // number 3.0 reads as 3.
        if (ec == std::errc() && p == end && !s->empty()) return v;
    }
    WarnType(key, "an integer");
    return defaultValue;
}

// The text "1" reads as true, but a JSON number 1 is neither bool nor text and gives the default
// with a warning.
bool Settings::GetBool(std::string_view key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    if (const auto* s = std::get_if<std::string>(&it->second)) {
        const std::string t = Lower(*s);
        if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
        if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    }
    WarnType(key, "a bool");
    return defaultValue;
}

bool Settings::IsSecret(std::string_view key) {
    const std::string k = Lower(key);
    return EndsWith(k, "_key") || EndsWith(k, "_secret") || EndsWith(k, "_token") || EndsWith(k, "password");
}

// Reverses the key change of MergeEnvironment for lower-case keys only: "Port" gives HR_PORT,
// which is read back as "port".
std::string Settings::EnvironmentName(std::string_view key) {
    std::string out(kEnvPrefix);
    for (char c : key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Settings::Shown(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    return IsSecret(key) ? "***" : ValueText(it->second);
}

std::vector<std::pair<std::string, std::string>> Settings::Dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, v] : values_) out.emplace_back(key, Shown(key));
    return out;
}

// Made on the first call and never deleted, so it can still be read while other statics are
// destroyed at exit.
Settings& Settings::Current() {
    static Settings* s = new Settings();
    return *s;
}

}  // namespace engine
