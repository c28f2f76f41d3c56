#pragma once
// `herorider --ads-sim SCRIPT`: the ad simulation's report, one JSON line then the table, on stdout.
#include <string>

int RunAdsSimulation(const std::string& scriptPath);
