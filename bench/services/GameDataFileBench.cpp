// Reading and writing a full player-data record (every list filled), the same record the fixture program
// in tests/services/fixtures/ times with the runtime's own formatter ("time" mode).
#include <benchmark/benchmark.h>

#include "../../tests/services/GameDataSamples.h"
#include "services/GameDataFile.h"

namespace {

void BM_GameDataWrite(benchmark::State& state) {
    const services::GameData record = samples::MakeRecord(true);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(16384);
    for (auto _ : state) {
        services::EncodeGameData(record, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_GameDataWrite);

void BM_GameDataRead(benchmark::State& state) {
    const auto bytes = services::EncodeGameData(samples::MakeRecord(true));
    nrbf::Graph graph;
    services::GameData record;
    for (auto _ : state) {
        auto r = services::DecodeGameData(bytes, record, graph);
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(record.mMissionsData.data());
    }
}
BENCHMARK(BM_GameDataRead);

// A fresh graph and record each time, as the handler's load does.
void BM_GameDataReadCold(benchmark::State& state) {
    const auto bytes = services::EncodeGameData(samples::MakeRecord(true));
    for (auto _ : state) {
        auto r = services::DecodeGameData(bytes);
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_GameDataReadCold);

void BM_GameDataJson(benchmark::State& state) {
    const services::GameData record = samples::MakeRecord(true);
    for (auto _ : state) {
        auto back = engine::RecordFromText<services::GameData>(engine::RecordToText(record));
        benchmark::DoNotOptimize(back.ok());
    }
}
BENCHMARK(BM_GameDataJson);

}  // namespace

BENCHMARK_MAIN();
