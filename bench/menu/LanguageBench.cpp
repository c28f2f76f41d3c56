// Localisation costs: reading the table, telling 500 observers, and a language switch of the real
// menu in a window (every label refreshed and shaped anew, new glyphs rasterised and uploaded).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/Modules.h"
#include "engine/EngineSystems.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/WindowRenderer.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"
#include "ui/LanguageHandler.h"
#include "ui/LanguageTable.h"
#include "ui/Observer.h"
#include "ui/TextReader.h"

using namespace engine;

namespace {

// Measures localisation at three depths: the parser alone on text held in memory, the handler's
// switch on bare labels, and the switch plus one rendered frame of the loaded menu. All but the
// parser run build an L10nWorld first, which resets the static language state, creates the reader
// and handler, and then loads the table. The windowed runs go on to set prefs, load the scene,
// create the renderer and run 90 frames before timing starts. Presenting is kept outside the timed
// part in both the switch and the steady run, so their figures can be compared.
const std::string kAssets = std::string(HR_SOURCE_DIR) + "/assets";

std::string TableText() {
    // Binary mode keeps the bytes as they are on disk, so the size used for the throughput figure
    // matches the file. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(kAssets + "/MultiLanguageData.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct L10nWorld {
    Registry registry;
    // Built from registry, so it must stay declared after it; members are destroyed in reverse
    // order, and the world goes first.
    World world{registry};
    Localization::TextReader* reader = nullptr;
    LanguageHandler* handler = nullptr;
    L10nWorld() {
        Log::SetConsole(nullptr, nullptr);
        Log::SetMemoryLimit(1000);
        PlayerPrefs::Close();
        Time::Reset();
        RegisterAllComponents(registry);  // the program's own list: every component the menu scene names
        InstallEngineSystems(world);
        world.MakeCurrent();
        LanguageHandler::ResetState();
        world.BeginBatch();
        GameObject& go = world.CreateObject("Localization");
        reader = &go.AddComponent<Localization::TextReader>();
        reader->resourceFileName = "";
        handler = &go.AddComponent<LanguageHandler>();
        world.EndBatch();
        // Loaded after the batch has ended, when the reader and the handler are both in place on
        // the object.
        reader->LoadFromText(TableText(), "MultiLanguageData");
        LanguageHandler::isSceneLoading = false;
    }
    // The language state is static and outlives this struct. The body runs before the members are
    // destroyed, so the reset happens while the world still exists.
    ~L10nWorld() { LanguageHandler::ResetState(); }
};

void BM_ReadTranslationTable(benchmark::State& state) {
    const std::string text = TableText();
    for (auto _ : state) benchmark::DoNotOptimize(Localization::ParseLanguageTable(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTranslationTable)->Unit(benchmark::kMicrosecond);

// A language switch told to 500 observers on UI texts, without drawing.
void BM_SwitchLanguage500Observers(benchmark::State& state) {
    L10nWorld w;
    const char* keys[] = {"PLAY", "SETTINGS", "BACK", "HOME", "WATCH VIDEO +500"};
    for (int i = 0; i < 500; ++i) {
        GameObject& go = w.world.CreateObject("Label" + std::to_string(i));
        go.AddComponent<engine::Text>();
        // The five keys are dealt in turn, 100 labels to each: Label7 gets keys[2], "BACK".
        go.AddComponent<UITextObserver>().key = keys[i % 5];
    }
    int language = 0;
    for (auto _ : state) {
        // Runs 1, 2, 3, 0, 1, so each pass asks for a different language from the one before. No
        // world step follows, so only work done inside the call is timed.
        language = (language + 1) % 4;
        w.handler->SetLanguageIndex(language);
    }
}
BENCHMARK(BM_SwitchLanguage500Observers)->Unit(benchmark::kMicrosecond);

// The menu in a window: a switch, then the frame that shows it. Warm: the glyphs are in the atlas
// and only the shaping is new (its cache is emptied). Cold: each language is shown for the first time.
void MenuSwitch(benchmark::State& state, bool cold) {
    L10nWorld w;
    SceneManager scenes(w.world, kAssets, {"BaseScene", "MenuScene", "GameSceneLevels"});
    // Both prefs are set after the L10nWorld constructor, which closes PlayerPrefs, and before the
    // scene load.
    PlayerPrefs::SetString("DailyCash", "2099-01-01 00:00:00");
    PlayerPrefs::SetInt("WelcomeBonusA", 1);
    if (auto r = scenes.LoadSceneNow("MenuScene"); !r) return state.SkipWithError(r.error().c_str());
    render::WindowConfig config;
    config.vsync = false;
    auto created = render::WindowRenderer::Create(config);
    if (!created) return state.SkipWithError(created.error().c_str());
    render::WindowRenderer& renderer = **created;
    auto frame = [&] {
        w.world.Step(1.0f / 60.0f);
        renderer.Render(w.world);
    };
    auto shown = [&] {
        frame();
        renderer.Present();
    };
    for (int i = 0; i < 90; ++i) shown();
    if (!cold)
        for (int l = 1; l < 4; ++l) w.handler->SetLanguageIndex(l), shown();
    // Counted before the timed loop, whose switches would add their own shaping to the total.
    const std::uint64_t shapedBefore = text::TextLayout::Instance().shapedCount();
    shown();
    state.counters["shaped_in_steady_frame"] =
        static_cast<double>(text::TextLayout::Instance().shapedCount() - shapedBefore);
    int language = 0;
    for (auto _ : state) {
        // Runs 1, 2, 3, 1 and so on; index 0 is never the timed target.
        language = language % 3 + 1;
        if (!cold) text::TextLayout::Instance().Clear();
        w.handler->SetLanguageIndex(language);
        frame();
        state.PauseTiming();
        renderer.Present();
        // Untimed return to index 0, drawn as well, so the next warm pass starts from that
        // language on screen. Whatever this frame shapes is dropped by the Clear() of the next
        // pass.
        if (!cold) w.handler->SetLanguageIndex(0), shown();
        state.ResumeTiming();
    }
}
// The same frame without a switch: what the switch figures are read against.
void BM_MenuSteadyFrame(benchmark::State& state) {
    L10nWorld w;
    SceneManager scenes(w.world, kAssets, {"BaseScene", "MenuScene", "GameSceneLevels"});
    PlayerPrefs::SetString("DailyCash", "2099-01-01 00:00:00");
    PlayerPrefs::SetInt("WelcomeBonusA", 1);
    if (auto r = scenes.LoadSceneNow("MenuScene"); !r) return state.SkipWithError(r.error().c_str());
    render::WindowConfig config;
    config.vsync = false;
    auto created = render::WindowRenderer::Create(config);
    if (!created) return state.SkipWithError(created.error().c_str());
    render::WindowRenderer& renderer = **created;
    for (int i = 0; i < 90; ++i) w.world.Step(1.0f / 60.0f), renderer.Render(w.world), renderer.Present();
    // Times the same step and render as MenuSwitch's frame(), with the present paused in the same
    // way.
    for (auto _ : state) {
        w.world.Step(1.0f / 60.0f);
        renderer.Render(w.world);
        state.PauseTiming();
        renderer.Present();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuSteadyFrame)->Unit(benchmark::kMillisecond);

void BM_MenuLanguageSwitchWarm(benchmark::State& state) {
    MenuSwitch(state, false);
}
void BM_MenuLanguageSwitchCold(benchmark::State& state) {
    MenuSwitch(state, true);
}
BENCHMARK(BM_MenuLanguageSwitchWarm)->Unit(benchmark::kMillisecond);
// Three passes show indices 1, 2 and 3 once each; a fourth would return to 1, whose glyphs have
// already been drawn.
BENCHMARK(BM_MenuLanguageSwitchCold)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
