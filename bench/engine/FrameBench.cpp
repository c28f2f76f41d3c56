// Per-frame costs of the engine's own machinery, without game code.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Does as little as an Update can while still changing something, so the measurement is mainly of
// the engine reaching each behaviour. At 1/60 s a frame it turns 1.5 a step.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime; }
};

// Receives the calls made by name: Step takes a tween's value, Hit is the target of the delayed
// invocations.
class Target : public Behaviour {
public:
    int calls = 0;
    float last = 0;
    void Hit() { ++calls; }
    void Step(float v) { last = v; }
    // Has to run on the registry before a tween or Invoke uses these names, since the names are
    // tied to the methods here.
    static void Register(Registry& r) {
        r.Class<Target>("Target").Operation("Hit", &Target::Hit).Operation("Step", &Target::Step);
    }
};

// A frame with 10,000 behaviours that each have an Update.
void BM_Frame10kUpdatingBehaviours(benchmark::State& state) {
    Registry registry;
    World world(registry);
    Time::Reset();
    for (int i = 0; i < 10000; ++i) world.CreateObject("S" + std::to_string(i)).AddComponent<Spinner>();
    // One untimed step first, so that work done only in the first frame stays out of the figure.
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["behaviours"] = static_cast<double>(world.LiveUpdateCount());
}
BENCHMARK(BM_Frame10kUpdatingBehaviours)->Unit(benchmark::kMillisecond);

// One step of 64,000 running float tweens, each reporting its value to a callable.
void BM_Step64kFloatTweens(benchmark::State& state) {
    Registry registry;
    Target::Register(registry);
    World world(registry);
    Time::Reset();
    auto& target = world.CreateObject("T").AddComponent<Target>();
    // Sized in full beforehand: the callbacks write by index and must not find it short.
    std::vector<float> sink(64000);
    // A length of 1e9 s keeps all tweens running: a million steps of 1/60 s pass only about 16,667
    // s.
    for (int i = 0; i < 64000; ++i)
        world.tweens()
            .Value(target, 0.0f, 1.0f, 1e9f)
            .SetEase(static_cast<Ease>(state.range(0)))
            .OnUpdate([&sink, i](float v) { sink[static_cast<std::size_t>(i)] = v; });
    world.tweens().Step(1.0f / 60, 1.0f / 60);
    // Steps the tweens alone, not the World, so the rest of a frame isn't counted.
    for (auto _ : state) world.tweens().Step(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(sink.data());
    state.counters["tweens"] = static_cast<double>(world.tweens().Count());
}
// Two curves over the same tweens: the gap between their times is the cost of the easing.
BENCHMARK(BM_Step64kFloatTweens)
    ->Arg(static_cast<int>(Ease::OutExpo))
    ->Arg(static_cast<int>(Ease::Linear))
    ->Unit(benchmark::kMillisecond);

// The same tweens calling a registered operation by name each step.
void BM_Step64kFloatTweensNamedCallback(benchmark::State& state) {
    Registry registry;
    Target::Register(registry);
    World world(registry);
    Time::Reset();
    auto& target = world.CreateObject("T").AddComponent<Target>();
    // No ease is set here, so Value's own starting ease applies; keep that in mind when comparing
    // with the callable version.
    for (int i = 0; i < 64000; ++i) world.tweens().Value(target, 0.0f, 1.0f, 1e9f).OnUpdate("Step");
    world.tweens().Step(1.0f / 60, 1.0f / 60);
    for (auto _ : state) world.tweens().Step(1.0f / 60, 1.0f / 60);
}
BENCHMARK(BM_Step64kFloatTweensNamedCallback)->Unit(benchmark::kMillisecond);

// A frame with 10,000 delayed invocations pending, none due.
void BM_Frame10kPendingInvocations(benchmark::State& state) {
    Registry registry;
    Target::Register(registry);
    World world(registry);
    Time::Reset();
    auto& target = world.CreateObject("T").AddComponent<Target>();
    // The first is due after 1e6 s, some 60 million steps away, so none fires while measuring.
    // Whole numbers of this size are exact in a float, so the 10,000 due times all differ.
    for (int i = 0; i < 10000; ++i) target.Invoke("Hit", 1e6f + static_cast<float>(i));
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["pending"] = static_cast<double>(world.invoker().Pending());
}
BENCHMARK(BM_Frame10kPendingInvocations)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Registers two overloads under one name, so a call has to choose between them by its arguments.
// The casts in Register tell the compiler which overload each line means.
class Pair : public Behaviour {
public:
    float x = 0, y = 0;
    void MoveTo(float nx, float ny) { x = nx, y = ny; }
    void MoveTo(int cell) { x = y = static_cast<float>(cell); }
    static void Register(Registry& r) {
        r.Class<Pair>("Pair")
            .Operation("MoveTo", static_cast<void (Pair::*)(float, float)>(&Pair::MoveTo))
            .Operation("MoveTo", static_cast<void (Pair::*)(int)>(&Pair::MoveTo));
    }
};

// One call by name with two arguments: find the overload among two, unpack, run. Goal: 0.2 µs or less.
void BM_CallByNameTwoArguments(benchmark::State& state) {
    Registry registry;
    Pair::Register(registry);
    World world(registry);
    Pair& p = world.CreateObject("P").AddComponent<Pair>();
    const Arg args[] = {Arg{1.5f}, Arg{2}};  // the second widens to float
    for (auto _ : state) {
        auto r = CallOperation(p, "MoveTo", args);
        benchmark::DoNotOptimize(r);
    }
    // y starts at 0 and changes only through MoveTo, so 2 shows that both arguments arrived and
    // the int was widened.
    if (p.y != 2.0f) state.SkipWithError("the two-argument overload did not run");
}
BENCHMARK(BM_CallByNameTwoArguments)->Unit(benchmark::kNanosecond);

}  // namespace
