// The autoplay bot riding all twelve levels in one process, as `herorider --autoplay` does: the
// process start counted once, then every level chosen, ridden on the on-screen controls and ended.
// Reports game seconds played over wall seconds taken (the counter "sim_over_wall"), from the median
// run's wall time: on a shared machine one run may be slowed by others' work, one may be lucky.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Program() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app/herorider")
        .string();
}

void BM_AutoplayAllTwelveLevels(benchmark::State& state) {
    const std::string cmd =
        Program() + " --assets " + HR_SOURCE_DIR + "/assets --set internet_reachability=0 --autoplay 2>&1";
    double played = 0;
    std::vector<double> walls;
    int complete = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return state.SkipWithError("cannot start the program");
        char line[512];
        played = 0, complete = 0;
        while (fgets(line, sizeof line, p)) {
            const char* at = std::strstr(line, " s played in ");
            if (!at) continue;
            const char* num = at;
            while (num > line && (num[-1] == '.' || (num[-1] >= '0' && num[-1] <= '9'))) --num;
            played += std::atof(num);
            if (std::strstr(line, ") complete")) ++complete;
        }
        pclose(p);
        walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    const double wall = walls.empty() ? 0 : walls[walls.size() / 2];
    state.counters["levels_complete"] = complete;
    state.counters["played_s"] = played;
    state.counters["sim_over_wall"] = wall > 0 ? played / wall : 0;
    state.counters["wall_s"] = wall;
}
BENCHMARK(BM_AutoplayAllTwelveLevels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
