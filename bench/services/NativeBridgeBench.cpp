// A native plugin call to the callback it causes, on the main thread: the bridge opens a dialog, the
// stand-in records the call, the dialog is answered, and the next frame's delivery reaches the
// bridge's AlertCallback through the registry by name.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "platform/NativePluginStandIn.h"
#include "services/RegisterServices.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace {

void BM_NativeCallToItsCallback(benchmark::State& state) {
    engine::Log::SetConsole(nullptr, nullptr);
    engine::Registry registry;
    engine::RegisterEngineComponents(registry);
    services::RegisterServices(registry);
    engine::World world(registry);
    world.MakeCurrent();
    platform::NativePluginStandIn& plugin = platform::UseNativePlugin(world);
    auto& bridge = world.CreateObject("PluginManager").AddComponent<services::VelmoraLibHandler_Velmora>();
    world.Step(1.0f / 60);  // the plugin is created and the overlay built
    for (auto _ : state) {
        bridge.ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                               services::NativeDialogType::SHAREPOPUP);
        (void)plugin.AnswerDialog(false);
        plugin.Tick();  // the frame's delivery: AlertCallback("no") on "PluginManager"
    }
    benchmark::DoNotOptimize(bridge.nativeDialogType);
    services::VelmoraLibHandler_Velmora::Instance = nullptr;
}
BENCHMARK(BM_NativeCallToItsCallback);

}  // namespace
