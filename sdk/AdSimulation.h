#pragma once
// The ad simulation: the real orchestration, adapter and rewarded flow against the desktop ad SDK over
// a scripted session of levels (starts, ends, failures, reward asks, early closes), in a world of its
// own on a temporary data folder, reported as the ad report. The same script gives the same bytes.
//
// Script (JSON, every key optional):
//   {"seed": 1, "levels": 12, "level_seconds": 30, "dt": 0.1, "fail_every": 3, "reward_asks": 1,
//    "early_close_every": 4, "isalterAds": false,
//    "delays": {"AdToAdDelay": 30, "LevelCompletedDelay": 0.5, "LevelFailedDelay": 0.5},
//    "ads": {"interstitial": {"fill": 0.9, "latency": 1.0}, "rewarded": {...}, "app_open": {...}}}
// The network lists are the fixed setup's (every position ADMOB), so the rows are the ADMOB network's.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace sdk {

struct AdSimKind {
    double fill = 0.9;
    double latency = 1.0;
};

struct AdSimScript {
    std::uint64_t seed = 1;
    int levels = 12;
    double level_seconds = 30;
    double dt = 0.1;
    int fail_every = 3;         // every n-th level fails; 0: none
    int reward_asks = 1;        // reward button presses at each level's end
    int early_close_every = 4;  // every n-th rewarded video is closed early; 0: none
    bool isalterAds = false;
    float AdToAdDelay = 30, LevelCompletedDelay = 0.5f, LevelFailedDelay = 0.5f;
    AdSimKind interstitial, rewarded, app_open;
};

engine::Result<AdSimScript> ParseAdSimScript(const std::string& text);
// {"levels", "seed", "latency_unit", "rows"}; the table form is AdReport's.
engine::Result<nlohmann::json> RunAdSimulation(const AdSimScript& script);
std::string AdSimulationTable(const nlohmann::json& report);

}  // namespace sdk
