/*
 * Tests how settings are layered, read by type, merged and masked. Most cases write a small file
 * into a temporary directory or set values directly, then read them back through the getters, Dump
 * and the log. Layers apply in the order file, environment, command line, a later one replacing an
 * earlier one. Warnings are counted exactly, so the log has to be cleared before the reads being
 * counted.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"

using namespace engine;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(nullptr, nullptr);
        Log::Clear();
    }
    TempDir dir;
};

}  // namespace

TEST_F(SettingsTest, EnvironmentOverridesTheFileAndTheCommandLineOverridesBoth) {
    const std::string file = dir / "settings.json";
    WriteBytes(
        file,
        R"({"server_url": "http://file", "frames": 10, "launch_urls": false, "product_name": "Hero Rider"})");
    // The environment has the shape main receives: writable strings in an array ended by nullptr.
    // A name needs the HR_ prefix, which is dropped and the rest lowered, so HR_FRAMES sets
    // frames.
    char env1[] = "HR_SERVER_URL=http://env";
    char env2[] = "HR_FRAMES=20";
    char env3[] = "PATH=/bin";
    char env4[] = "HR_=ignored";
    char* environment[] = {env1, env2, env3, env4, nullptr};
    // frames is 10 in the file, 20 in the environment and 30 here, so each layer would give a
    // different answer.
    Result<Settings> s = Settings::Load(file, environment, {"frames=30", "extra=a=b"});
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s->GetString("server_url"), "http://env");
    EXPECT_EQ(s->GetInt("frames"), 30);
    EXPECT_EQ(s->GetString("extra"), "a=b") << "only the first '=' splits";
    EXPECT_EQ(s->GetString("product_name"), "Hero Rider");
    // The fallback is true, so false can only have come from the file.
    EXPECT_FALSE(s->GetBool("launch_urls", true));
    EXPECT_FALSE(s->Has("path"));
    EXPECT_EQ(Settings::EnvironmentName("server_url"), "HR_SERVER_URL");
}

TEST_F(SettingsTest, TypedGettersReadTextAndNumbersOrFallBackWithAWarning) {
    // A result of -1 or -1.0 is the fallback passed to the getter. The bool fallback is true, so a
    // true result alone does not show whether the value was read; the warning count does. "Yes"
    // warns twice, for int and double, while "12abc" warns three times.
    struct Case {
        const char* what;
        Settings::Value value;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
        int warnings;  // of the three typed reads
    };
    const Case cases[] = {
        {"integer text", std::string("42"), 42, 42.0, true, "42", 1},
        {"number", 2.0, 2, 2.0, true, "2", 1},
        {"fraction", 0.25, -1, 0.25, true, "0.25", 2},
        {"bool", true, -1, -1.0, true, "true", 2},
        {"yes", std::string("Yes"), -1, -1.0, true, "Yes", 2},
        {"off", std::string("off"), -1, -1.0, false, "off", 2},
        {"zero text", std::string("0"), 0, 0.0, false, "0", 0},
        {"trailing junk", std::string("12abc"), -1, -1.0, true, "12abc", 3},
        {"empty", std::string(""), -1, -1.0, true, "", 3},
        {"too large", 1e12, -1, 1e12, true, "1000000000000", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        s.Set("v", c.value);
        Log::Clear();
        EXPECT_EQ(s.GetInt("v", -1), c.asInt);
        EXPECT_EQ(s.GetDouble("v", -1.0), c.asDouble);
        EXPECT_EQ(s.GetBool("v", true), c.asBool);
        EXPECT_EQ(s.GetString("v", "dflt"), c.asString);
        EXPECT_EQ(Log::Count(LogLevel::Warning), static_cast<std::size_t>(c.warnings));
    }
    Settings empty;
    Log::Clear();
    EXPECT_EQ(empty.GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(empty.GetInt("missing", 7), 7);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u) << "a missing setting is not a fault";
}

TEST_F(SettingsTest, BadFilesAndOverridesAreErrorsThatNameThePlace) {
    struct Case {
        const char* what;
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {"nested object", R"({"ads": {"id": "x"}})", "ads: expected a string, number or bool, got object"},
        {"array", R"({"list": [1, 2]})", "list: expected"},
        {"null", R"({"n": null})", "n: expected"},
        {"not an object", R"(["a"])", "expected a JSON object"},
        {"broken JSON", R"({"a": )", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "bad.json";
        WriteBytes(file, c.json);
        Settings s;
        // One key is set beforehand, so a Dump of size 1 afterwards shows that nothing from the
        // bad file was merged in.
        s.Set("kept", std::string("yes"));
        Result<void> r = s.MergeFile(file);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(file), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.mentions), std::string::npos) << r.error();
        EXPECT_EQ(s.Dump().size(), 1u) << "a bad file changes nothing";
    }
    EXPECT_FALSE(Settings::Load(dir / "missing.json", nullptr, {}).ok());
    // An override needs an '=' with a key before it; without either, the whole load fails instead
    // of skipping the entry.
    Result<Settings> noEquals = Settings::Load("", nullptr, {"server_url"});
    ASSERT_FALSE(noEquals.ok());
    EXPECT_NE(noEquals.error().find("expected key=value"), std::string::npos);
    EXPECT_FALSE(Settings::Load("", nullptr, {"=value"}).ok());
}

TEST_F(SettingsTest, SecretsAreMaskedWhereverSettingsAreShown) {
    struct Case {
        const char* key;
        bool secret;
    };
    // The word has to end the key, whatever its letter case: Store_PASSWORD is secret, while
    // key_count and token_refresh_s hold such a word elsewhere and are shown.
    const Case cases[] = {
        {"ads_app_key", true}, {"client_secret", true},  {"access_token", true},
        {"password", true},    {"Store_PASSWORD", true}, {"server_url", false},
        {"keyboard", false},   {"key_count", false},     {"token_refresh_s", false},
    };
    Settings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Settings::IsSecret(c.key), c.secret);
        s.Set(c.key, std::string("hunter2"));
        EXPECT_EQ(s.Shown(c.key), c.secret ? "***" : "hunter2");
    }
    for (const auto& [key, shown] : s.Dump()) {
        EXPECT_EQ(shown == "***", Settings::IsSecret(key)) << key;
    }
    // Masking affects only what is shown: GetString still returns the real value, here the number
    // 5.0 as the text 5.
    s.Set("ads_app_key", 5.0);
    EXPECT_EQ(s.GetString("ads_app_key"), "5");
    Log::Clear();
    // The stored text is no integer, so this read falls back, and the warning it logs must leave
    // the text out.
    EXPECT_EQ(s.GetInt("client_secret", -1), -1);
    EXPECT_FALSE(Log::Contains("hunter2")) << "a warning about a secret never shows its value";
}

TEST_F(SettingsTest, TheBuiltInSettingsFileLoads) {
    Result<Settings> s = Settings::Load(std::string(HR_SOURCE_DIR) + "/assets/settings.json", nullptr, {});
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s->GetString("application_version"), "1.0");
    EXPECT_EQ(s->GetString("product_name"), "Hero Rider");
    EXPECT_FALSE(s->GetString("application_identifier").empty());
    EXPECT_FALSE(s->GetString("server_url").empty());
    EXPECT_FALSE(s->GetBool("launch_urls", true));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}
