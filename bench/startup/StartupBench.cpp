// Process start to "MenuScene" active: the real program in driver mode, headless, stepped one frame at a
// time until it reports the menu. Offline (the device reports no network) and online against the local
// content server (probe, server time and configuration download on loopback).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ContentServerProcess.h"

namespace {

std::string BuildPath(const char* relative) {
    // bench/hr_bench_startup sits in the build folder beside app/herorider.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / relative).string();
}

std::string ProgramPath() {
    return BuildPath("app/herorider");
}

class Game {
public:
    explicit Game(std::vector<std::string> extra, std::string program = ProgramPath()) {
        char tmpl[] = "/tmp/hr_bench_XXXXXX";
        dataDir_ = ::mkdtemp(tmpl);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        std::vector<std::string> args = {program,  "--drive",  "--data-dir",
                                         dataDir_, "--assets", std::string(HR_SOURCE_DIR) + "/assets"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
        ReadLine();  // ready
    }
    ~Game() {
        Send(R"({"cmd":"quit"})");
        ::close(to_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(from_);
        std::filesystem::remove_all(dataDir_);
    }
    std::string Send(const std::string& line) {
        std::string l = line + "\n";
        if (::write(to_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return {};
        return ReadLine();
    }

private:
    std::string ReadLine() {
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0) return {};
            char chunk[4096];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_, dataDir_;
};

// Seconds from the process's start to its report of the menu; negative when the menu never came.
double OneStart(const std::vector<std::string>& extra, const std::string& program, int* framesOut = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    Game game(extra, program);
    int frames = 0;
    while (game.Send(R"({"cmd":"scene"})").find("\"MenuScene\"") == std::string::npos) {
        game.Send(R"({"cmd":"step","frames":1})");
        if (++frames > 100000) return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    if (framesOut) *framesOut = frames;
    return std::chrono::duration<double>(end - start).count();
}

void StartToMenu(benchmark::State& state, const std::vector<std::string>& extra,
                 const std::string& program = ProgramPath()) {
    for (auto _ : state) {
        int frames = 0;
        const double seconds = OneStart(extra, program, &frames);
        if (seconds < 0) {
            state.SkipWithError("the menu never came");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["frames"] = frames;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToMenuOffline(benchmark::State& state) {
    StartToMenu(state, {"--set", "internet_reachability=0", "--set", "server_url="});
}
BENCHMARK(BM_StartToMenuOffline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartToMenuOnline(benchmark::State& state) {
    std::string error;
    auto server =
        hr_test::ContentServerProcess::Start({}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    if (!server) {
        state.SkipWithError(error.c_str());
        return;
    }
    StartToMenu(state, {"--set", "server_url=" + server->Url("")});
}
BENCHMARK(BM_StartToMenuOnline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same protocol against a process that links the same libraries and does nothing else.
void BM_StartBareProcess(benchmark::State& state) {
    StartToMenu(state, {}, BuildPath("bench/hr_bench_bare"));
}
BENCHMARK(BM_StartBareProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The offline start and the bare process in turn, start by start, so that a machine whose speed drifts
// (others' builds) moves both alike: `ratio` is the median of the pairs' ratios.
void BM_StartOfflineAgainstBare(benchmark::State& state) {
    const std::vector<std::string> offline = {"--set", "internet_reachability=0", "--set", "server_url="};
    std::vector<double> ours, bare, ratios;
    for (auto _ : state) {
        const double b = OneStart({}, BuildPath("bench/hr_bench_bare"));
        const double o = OneStart(offline, ProgramPath());
        if (o < 0 || b <= 0) {
            state.SkipWithError("the menu never came");
            break;
        }
        state.SetIterationTime(o);
        ours.push_back(o);
        bare.push_back(b);
        ratios.push_back(o / b);
    }
    state.counters["ours_ms"] = Median(ours) * 1e3;
    state.counters["bare_ms"] = Median(bare) * 1e3;
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_StartOfflineAgainstBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
