#pragma once
// The ad report: per kind and network, requests, fills, fill rate, latency percentiles, attempts per
// fill, shows, missed asks, rewards and early closes; as JSON and as a table. The same session gives
// the same bytes.
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/AdTally.h"

namespace platform {
class AdSdkStandIn;
}

namespace sdk {

class AdReport {
public:
    AdReport(const platform::AdSdkStandIn& ads, const AdTally& tally = AdTally::Current());
    static AdReport FromJson(nlohmann::json json) { return AdReport(Parsed{}, std::move(json)); }
    nlohmann::json ToJson() const { return json_; }
    std::string ToTable() const;

private:
    struct Parsed {};
    AdReport(Parsed, nlohmann::json json) : json_(std::move(json)) {}
    nlohmann::json json_;
};

}  // namespace sdk
