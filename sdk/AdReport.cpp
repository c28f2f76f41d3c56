#include "sdk/AdReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/AdSdkStandIn.h"

namespace sdk {
namespace {

// Created on first use and shared by the whole process, so counts add up across everything that
// calls AdTally::Current().
AdTally& TallySingleton() {
    static AdTally tally;
    return tally;
}

// Nearest-rank percentile of sorted values, in milliseconds rounded to whole ms so reports compare
// byte for byte across machines.
long long PercentileMs(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // With the sorted values 0.2, 0.5 and 1.25 s, p 50 gives ceil(1.5) = rank 2, so 500 ms, and p
    // 95 gives ceil(2.85) = rank 3, so 1250 ms.
    const std::size_t rank =
        static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    // Ranks count from 1. The clamp keeps a rank of 0 from wrapping around when 1 is subtracted.
    return std::llround(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1] * 1000.0);
}

double Rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

AdTally& AdTally::Current() {
    return TallySingleton();
}

AdReport::AdReport(const platform::AdSdkStandIn& ads, const AdTally& tally) {
    using ports::AdKind;
    nlohmann::json rows = nlohmann::json::array();
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
        int requests = 0, fills = 0;
        std::vector<double> latency;
        for (const auto& r : ads.LoadRecords()) {
            if (r.kind != kind) continue;
            ++requests;
            if (r.filled) ++fills;
            // Failed loads count towards latency too, not just fills.
            latency.push_back(r.answered - r.requested);
        }
        std::sort(latency.begin(), latency.end());
        // App-open ads have no tally of their own, so a default Kind fills their columns.
        const AdTally::Kind none;
        const AdTally::Kind& t = kind == AdKind::Interstitial ? tally.interstitial
                                 : kind == AdKind::Rewarded   ? tally.rewarded
                                                              : none;
        nlohmann::json row;
        row["kind"] = ports::AdKindName(kind);
        row["network"] = "ADMOB";  // the one network with an adapter; the stand-in serves it
        row["requests"] = requests;
        row["fills"] = fills;
        // Zero requests would divide by zero and read as 0.0 instead. With 3 requests and 2 fills
        // the rate is 0.667 and the attempts per fill are 1.5.
        row["fill_rate"] = requests ? Rounded(static_cast<double>(fills) / requests) : 0.0;
        row["latency_p50"] = PercentileMs(latency, 50);
        row["latency_p95"] = PercentileMs(latency, 95);
        row["attempts_per_fill"] = fills ? Rounded(static_cast<double>(requests) / fills) : 0.0;
        row["shows"] = ads.Shows(kind);
        row["missed"] = t.missed;
        row["rewards"] = t.rewards;
        row["early_closes"] = t.early_closes;
        rows.push_back(row);
    }
    json_ = {{"latency_unit", "ms"}, {"rows", rows}};
}

std::string AdReport::ToTable() const {
    std::string out =
        "kind          network  requests  fills  fill_rate  p50_ms  p95_ms  attempts/fill  shows  missed  "
        "rewards  early_closes\n";
    for (const auto& r : json_["rows"]) {
        // The format specifiers must match the types read below, in the order of the header's
        // columns.
        char line[256];
        std::snprintf(line, sizeof line, "%-13s %-8s %8d %6d %10.3f %7lld %7lld %14.3f %6d %7d %8d %13d\n",
                      r["kind"].get<std::string>().c_str(), r["network"].get<std::string>().c_str(),
                      r["requests"].get<int>(), r["fills"].get<int>(), r["fill_rate"].get<double>(),
                      r["latency_p50"].get<long long>(), r["latency_p95"].get<long long>(),
                      r["attempts_per_fill"].get<double>(), r["shows"].get<int>(), r["missed"].get<int>(),
                      r["rewards"].get<int>(), r["early_closes"].get<int>());
        out += line;
    }
    return out;
}

}  // namespace sdk
