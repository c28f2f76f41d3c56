// The promotion clip's costs: decoding a frame to RGBA on one thread, the main thread's share of a
// shown frame when the decoding thread works ahead, the longest main-thread frame while a clip
// prepares, and the frame in which a promotion picture arrives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineSystems.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/media/TextureRequest.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSource.h"
#include "engine/web/WebSystem.h"
#include "tools/video_maker/PromoVideo.h"

using namespace engine;

namespace {

std::string Promo() {
    return std::string(HR_SOURCE_DIR) + "/assets/server/promo/ad_video.mp4";
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A busy clip of the same size, rate and bit rate (noise everywhere), written once per run.
std::string BusyClip() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "hr-bench-busy-clip.mp4").string();
        tools::ClipOptions o;
        o.busy = true;
        return tools::WriteClip(p, o).empty() ? p : std::string();
    }();
    return path;
}

// One frame of a 480x270 clip decoded and converted to RGBA, on one thread; the clip loops. Arg 0:
// the served promotion (flat colours), 1: the busy clip.
void BM_VideoDecodeFrameRgba480x270(benchmark::State& state) {
    auto source = VideoSource::OpenFile(state.range(0) ? BusyClip() : Promo());
    if (!source) return state.SkipWithError(source.error().c_str());
    std::vector<std::uint8_t> rgba;
    long long frames = 0;
    for (auto _ : state) {
        auto more = (*source)->NextFrame(&rgba);
        if (!more.ok()) return state.SkipWithError(more.error().c_str());
        if (!*more) {
            state.PauseTiming();
            (void)(*source)->Rewind();
            state.ResumeTiming();
            continue;
        }
        ++frames;
        benchmark::DoNotOptimize(rgba.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_VideoDecodeFrameRgba480x270)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A world whose player decodes ahead, as under a window.
struct AheadWorld {
    Registry registry;
    World world{registry};
    VideoPlayer* player = nullptr;
    AheadWorld() {
        Time::Reset();
        RegisterEngineComponents(registry);
        InstallEngineSystems(world);
        world.MakeCurrent();
        ++Screen::renderers;
        player = &world.CreateObject("Promo").AddComponent<VideoPlayer>();
        player->url = Promo();
    }
    ~AheadWorld() { --Screen::renderers; }
};

// The main thread's work in the Update that shows a new frame: take the decoded picture and hand it to
// the texture library. The decoding thread is given its time outside the measurement.
void BM_VideoShownFrameMainThread(benchmark::State& state) {
    AheadWorld w;
    w.player->Play();
    while (!w.player->isPlaying()) {
        w.world.Step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the thread decodes the next frame
        state.ResumeTiming();
        w.world.Step(1.0f / 30.0f);  // one frame of the clip on
    }
}
// Fixed iterations: the paused sleeps would otherwise run the benchmark for minutes.
BENCHMARK(BM_VideoShownFrameMainThread)->Unit(benchmark::kMicrosecond)->Iterations(400);

// Preparing the clip while frames run: the longest main-thread frame from Play to the first picture.
void BM_VideoPreparationLongestFrame(benchmark::State& state) {
    double longest = 0, total = 0;
    long long frames = 0;
    for (auto _ : state) {
        AheadWorld w;
        w.player->Play();
        while (!w.player->isPlaying()) {
            const auto t = Clock::now();
            w.world.Step(1.0f / 60.0f);
            const double ms = MsSince(t);
            longest = std::max(longest, ms);
            total += ms;
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        state.PauseTiming();  // the player's thread is joined with the world: not a frame's cost
        w.player->Stop();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_VideoPreparationLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// The web system's Update in the frame a cached promotion picture (600x372 JPEG) arrives, against the
// median of frames with nothing arriving.
void BM_PictureArrivalFrame(benchmark::State& state) {
    const std::string picture =
        std::string(HR_SOURCE_DIR) + (state.range(0) ? "/assets/server/promo/ad_landscape.jpg"
                                                     : "/assets/server/moregames/citypatrol_I.png");
    WebSystem web;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto request = TextureRequest::LoadFile(web, picture);
        state.ResumeTiming();
        const auto t = Clock::now();
        while (!request->IsDone()) web.Update();
        worst = std::max(worst, MsSince(t));
        benchmark::DoNotOptimize(request->Picture());
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PictureArrivalFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Ten cached 600x372 pictures arriving together (a slider's pages): the longest single Update.
void BM_TenPicturesArrivingLongestUpdate(benchmark::State& state) {
    const std::string picture = std::string(HR_SOURCE_DIR) + "/assets/server/promo/ad_landscape.jpg";
    WebSystem web;
    double longest = 0;
    long long updates = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<TextureRequest>> requests;
        for (int i = 0; i < 10; ++i) requests.push_back(TextureRequest::LoadFile(web, picture));
        auto done = [&] {
            return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->IsDone(); });
        };
        while (!done()) {
            const auto t = Clock::now();
            web.Update();
            longest = std::max(longest, MsSince(t));
            ++updates;
        }
    }
    state.counters["longest_update_ms"] = longest;
    state.counters["updates"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TenPicturesArrivingLongestUpdate)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
