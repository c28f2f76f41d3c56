#pragma once
// The program's settings: addresses, ids, keys and switches that are ours to choose. Read from a flat
// JSON object (assets/settings.json) of string, number and bool values, then overridden by HR_<KEY>
// environment variables (key "server_url" <- HR_SERVER_URL), then by "key=value" overrides from the
// command line. Values from the environment and the command line are text; the typed getters read
// them. Secrets (keys ending in _key, _secret, _token or password) are masked wherever settings are
// shown or logged.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Result.h"

namespace engine {

class Settings {
public:
    using Value = std::variant<std::string, double, bool>;

    // file (empty: none), then the environment (a null-terminated "NAME=value" list such as
    // environ; null: none), then the overrides.
    static Result<Settings> Load(const std::string& file, char** environment,
                                 const std::vector<std::string>& overrides);

    Result<void> MergeFile(const std::string& path);
    Result<void> MergeJson(std::string_view text, std::string_view where);
    void MergeEnvironment(char** environment);
    Result<void> MergeOverride(std::string_view keyEqualsValue);
    void Set(const std::string& key, Value value);

    bool Has(std::string_view key) const;
    // A value that does not read as the asked type gives the default and a warning naming the key.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    double GetDouble(std::string_view key, double defaultValue = 0.0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    // A number that must lie in [lo, hi]: absent gives the default; text that is no number, NaN, an
    // infinity or a value outside the range is an error naming the key, the value and the range.
    Result<double> GetNumberInRange(std::string_view key, double defaultValue, double lo, double hi) const;

    static bool IsSecret(std::string_view key);
    static std::string EnvironmentName(std::string_view key);  // "server_url" -> "HR_SERVER_URL"
    // The value as text for people, "***" for a secret; empty when absent.
    std::string Shown(std::string_view key) const;
    std::vector<std::pair<std::string, std::string>> Dump() const;  // every key, Shown form, sorted

    // The settings of this run, filled by the program at start.
    static Settings& Current();

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
