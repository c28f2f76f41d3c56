/*
 * Reads a script file, runs the ad simulation on it and prints the report as JSON, a blank line
 * and a table. Each failure goes to stderr and returns 1, so stdout holds only a finished report.
 */
#include "app/AdsSim.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "sdk/AdSimulation.h"

int RunAdsSimulation(const std::string& scriptPath) {
    std::ifstream in(scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it still reaches the parser.
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", scriptPath.c_str());
        return 1;
    }
    auto script = sdk::ParseAdSimScript(text.str());
    if (!script) {
        std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), script.error().c_str());
        return 1;
    }
    engine::Log::SetConsole(nullptr, nullptr);  // the session's own lines are not the report
    auto report = sdk::RunAdSimulation(*script);
    if (!report) {
        std::fprintf(stderr, "ad simulation: %s\n", report.error().c_str());
        return 1;
    }
    std::printf("%s\n\n%s", report->dump().c_str(), sdk::AdSimulationTable(*report).c_str());
    return 0;
}
