// The web system's cost per frame: idle (every frame of the game pays it), and with transfers in
// flight that are waiting on a slow server (the start-up probe, a video download).
#include <benchmark/benchmark.h>

#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WebPump.h"

namespace {

void BM_UpdateIdle(benchmark::State& state) {
    engine::WebSystem web;
    for (auto _ : state) web.Update();
}
BENCHMARK(BM_UpdateIdle);

void BM_UpdateWithWaitingTransfers(benchmark::State& state) {
    hr_test::LoopbackServer server;
    server.SetFault("/slow", tools::Fault::Hang);
    engine::WebSystem web;
    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < state.range(0); ++i)
        requests.push_back(engine::WebRequest::Get(web, server.Url("/slow")));
    hr_test::PumpUntil(
        web, [&] { return server.Hits("/slow") == state.range(0); }, 10.0);
    for (auto _ : state) web.Update();
    requests.clear();
}
BENCHMARK(BM_UpdateWithWaitingTransfers)->Arg(1)->Arg(8);

// A whole small request on loopback, start to callback, driven as the frame loop would.
void BM_SmallRequestRoundTrip(benchmark::State& state) {
    hr_test::LoopbackServer server;
    server.Route("/time.php", 200, "5-11-2023#14:07:09");
    engine::WebSystem web;
    for (auto _ : state) {
        auto request = engine::WebRequest::Get(web, server.Url("/time.php"));
        while (!request->IsDone()) web.Update();
        benchmark::DoNotOptimize(request->Text().size());
    }
}
BENCHMARK(BM_SmallRequestRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
