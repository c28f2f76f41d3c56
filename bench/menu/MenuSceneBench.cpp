// The real menu scene, headless: a frame while a page switch runs, and the scene's load to its first
// frame, with the real page animators.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Modules.h"
#include "engine/EngineSystems.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "menu/UI_Handler.h"

using namespace engine;

namespace {

struct MenuRun {
    Registry registry;
    World world{registry};
    SceneManager scenes{
        world, std::string(HR_SOURCE_DIR) + "/assets", {"BaseScene", "MenuScene", "GameSceneLevels"}};
    MenuRun() {
        Log::SetConsole(nullptr, nullptr);
        Log::SetMemoryLimit(1000);
        PlayerPrefs::Close();
        Time::Reset();
        RegisterAllComponents(registry);  // the program's own list: every component the menu scene names
        InstallEngineSystems(world);
        world.MakeCurrent();
    }
};

// One 1/60 s frame of the loaded menu with a page switch in it (hero page and back, alternately).
void BM_MenuFrameDuringPageSwitch(benchmark::State& state) {
    MenuRun run;
    if (auto r = run.scenes.LoadSceneNow("MenuScene"); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) run.world.Step(1.0f / 60);
    UI_Handler* pages = UI_Handler::_instance.Get();
    int page = 5;
    for (auto _ : state) {
        pages->Enable_UIObj(page);
        page = page == 5 ? 1 : 5;
        run.world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_MenuFrameDuringPageSwitch)->Unit(benchmark::kMicrosecond);

// Reading, building and waking "MenuScene" and running its first frame (every Start).
void BM_MenuSceneLoadToFirstFrame(benchmark::State& state) {
    MenuRun run;
    for (auto _ : state) {
        if (auto r = run.scenes.LoadSceneNow("MenuScene"); !r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        run.world.Step(1.0f / 60);
        state.PauseTiming();
        run.world.UnloadSceneObjects();
        PlayerPrefs::Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuSceneLoadToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
