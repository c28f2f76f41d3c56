// The ad simulation's script reader: outside bytes, checked field by field.
#include "sdk/AdSimulation.h"

#include <sstream>

namespace sdk {
namespace {

using Json = nlohmann::json;

// Reads an optional number with inclusive bounds. A missing key is a success that leaves the
// caller's default in out, and a failure leaves out untouched as well.
engine::Result<void> Number(const Json& j, const char* key, double lo, double hi, double& out) {
    if (!j.contains(key)) return engine::Ok();
    if (!j[key].is_number()) return engine::Fail(std::string("\"") + key + "\" must be a number");
    const double v = j[key].get<double>();
    // The negated form also refuses a NaN, for which both comparisons are false.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream range;
        range << "\"" << key << "\" must be between " << lo << " and " << hi << ", got " << v;
        return engine::Fail(range.str());
    }
    out = v;
    return engine::Ok();
}

// v starts from the current value, so a missing key passes through as the default.
engine::Result<void> Whole(const Json& j, const char* key, int lo, int hi, int& out) {
    double v = out;
    if (auto r = Number(j, key, lo, hi, v); !r) return r;
    // The bounds are ints and already checked, so the cast cannot overflow. 2.0 is accepted as 2,
    // while 2.5 differs from its cast and is refused.
    if (v != static_cast<int>(v)) return engine::Fail(std::string("\"") + key + "\" must be a whole number");
    out = static_cast<int>(v);
    return engine::Ok();
}

// Prefixes errors with the kind, since fill and latency occur in each: a fill of 1.5 gives
// ads.rewarded: "fill" must be between 0 and 1, got 1.5.
engine::Result<void> Kind(const Json& ads, const char* name, AdSimKind& k) {
    if (!ads.contains(name)) return engine::Ok();
    const Json& j = ads[name];
    if (!j.is_object()) return engine::Fail(std::string("ads.") + name + " must be an object");
    if (auto r = Number(j, "fill", 0, 1, k.fill); !r)
        return engine::Fail(std::string("ads.") + name + ": " + r.error());
    if (auto r = Number(j, "latency", 0, 600, k.latency); !r)
        return engine::Fail(std::string("ads.") + name + ": " + r.error());
    return engine::Ok();
}

}  // namespace

// Starts from the defaults of AdSimScript and overwrites the fields that the text names. The first
// error ends the parse, so a caller never receives a half-read script.
engine::Result<AdSimScript> ParseAdSimScript(const std::string& text) {
    // The false turns exceptions off: malformed text comes back as a discarded value, tested on
    // the next line.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Fail("an ad simulation script is a JSON object");
    AdSimScript s;
    double seed = 1;
    // The upper bound is 2^53 - 1, up to which a double holds each whole number exactly. The seed
    // is not read through Whole, whose int is too narrow; a fraction is cut off by the cast.
    if (auto r = Number(j, "seed", 0, 9007199254740991.0, seed); !r) return engine::Error{r.error()};
    s.seed = static_cast<std::uint64_t>(seed);
    if (auto r = Whole(j, "levels", 1, 100000, s.levels); !r) return engine::Error{r.error()};
    if (auto r = Number(j, "level_seconds", 1, 3600, s.level_seconds); !r) return engine::Error{r.error()};
    if (auto r = Number(j, "dt", 0.01, 1, s.dt); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "fail_every", 0, 100000, s.fail_every); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "reward_asks", 0, 20, s.reward_asks); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "early_close_every", 0, 100000, s.early_close_every); !r)
        return engine::Error{r.error()};
    if (j.contains("isalterAds")) {
        if (!j["isalterAds"].is_boolean()) return engine::Fail("\"isalterAds\" must be true or false");
        s.isalterAds = j["isalterAds"].get<bool>();
    }
    if (j.contains("delays")) {
        const Json& d = j["delays"];
        if (!d.is_object()) return engine::Fail("\"delays\" must be an object");
        // Number writes doubles and the fields are floats, so the values pass through locals and
        // are stored only once all three are valid.
        double a = s.AdToAdDelay, c = s.LevelCompletedDelay, f = s.LevelFailedDelay;
        if (auto r = Number(d, "AdToAdDelay", 0, 3600, a); !r) return engine::Fail("delays: " + r.error());
        if (auto r = Number(d, "LevelCompletedDelay", 0, 60, c); !r)
            return engine::Fail("delays: " + r.error());
        if (auto r = Number(d, "LevelFailedDelay", 0, 60, f); !r) return engine::Fail("delays: " + r.error());
        s.AdToAdDelay = static_cast<float>(a);
        s.LevelCompletedDelay = static_cast<float>(c);
        s.LevelFailedDelay = static_cast<float>(f);
    }
    if (j.contains("ads")) {
        const Json& ads = j["ads"];
        if (!ads.is_object()) return engine::Fail("\"ads\" must be an object");
        // Unknown kinds are refused so that a misspelt one, such as "reward", does not silently
        // run with defaults. The message quotes at most 40 characters of the key.
        for (auto& [key, value] : ads.items()) {
            (void)value;
            if (key != "interstitial" && key != "rewarded" && key != "app_open")
                return engine::Fail("ads: unknown kind \"" + key.substr(0, 40) + "\"");
        }
        if (auto r = Kind(ads, "interstitial", s.interstitial); !r) return engine::Error{r.error()};
        if (auto r = Kind(ads, "rewarded", s.rewarded); !r) return engine::Error{r.error()};
        if (auto r = Kind(ads, "app_open", s.app_open); !r) return engine::Error{r.error()};
    }
    return s;
}

}  // namespace sdk
