// The level-like world of LevelStepBench built from objects and components instead: 300 static box
// colliders over a 1 km square (one of them the ground), 50 trigger zones with a listening
// component, 20 bike-like bodies (Rigidbody, chassis box, two wheel children) driven by a component
// and turned round by moving their transforms, and a chase camera following one of them. One
// iteration is one whole frame holding one fixed step: FixedUpdate, the transform-to-body sync, the
// step, the write-back into transforms, message delivery to components, LateUpdate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/camera/SmoothFollow.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

class ZoneListener : public Behaviour {
public:
    static inline std::uint64_t heard = 0;
    void OnTriggerEnter(Collider&) override { ++heard; }
    void OnTriggerExit(Collider&) override { ++heard; }
};

// Throttle towards a wanted speed with the rider's grip keeping the bike on its line; out and back
// along the line of zones.
class BenchRider : public Behaviour {
public:
    float wanted = 14;
    int step = 0;
    Rigidbody* rb = nullptr;
    void Awake() override { rb = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        ++step;
        Vector3 v = rb->velocity();
        Vector3 fwd = rb->rotation() * Vector3::Forward();
        rb->AddForce(fwd * ((wanted - Dot(v, fwd)) * 2.0f), ForceMode::Acceleration);
        Vector3 side = Cross(Vector3::Up(), fwd);
        rb->AddForce(side * -Dot(v, side), ForceMode::VelocityChange);
        if (step % 1000 == 500) transform().SetRotation(Quaternion::Euler(0, -90, 0));
        if (step % 1000 == 0) transform().SetRotation(Quaternion::Euler(0, 90, 0));
    }
};

struct ComponentLevel {
    Registry registry;
    std::unique_ptr<World> world;
    PhysicsSystem* physics = nullptr;

    GameObject& Box(const char* name, Vector3 at, Vector3 size, int layer, bool trigger) {
        GameObject& go = world->CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return go;
    }

    ComponentLevel() {
        RegisterPhysicsComponents(registry);
        Time::Reset();
        world = std::make_unique<World>(registry);
        physics = &InstallPhysics(*world);
        world->BeginBatch();
        Box("Ground", {0, -0.5f, 0}, {1000, 1, 1000}, layers::Ground, false);
        for (int i = 0; i < 299; ++i) {
            Vector3 size{8, 6 + float(i % 5) * 4, 8};
            float x = -480 + float(i % 23) * 42, z = -470 + float(i / 23) * 75 + 10;
            Box("Building", {x, size.y / 2, z}, size, layers::Default, false);
        }
        for (int i = 0; i < 50; ++i) {
            GameObject& zone = Box("Pass", {-100 + float(i % 10) * 25, 2, float(i / 10 - 2) * 20 - 200},
                                   {4, 4, 10}, layers::Zones, true);
            zone.AddComponent<ZoneListener>();
        }
        GameObject* first = nullptr;
        for (int i = 0; i < 20; ++i) {
            GameObject& bike = world->CreateObject("Vehicle");
            if (!first) first = &bike;
            bike.SetLayer(layers::BikeBody);
            bike.transform().SetPosition({-120 + float(i % 4) * 3, 0.75f, float(i % 5 - 2) * 20 - 200});
            bike.transform().SetRotation(Quaternion::Euler(0, 90, 0));
            auto& rb = bike.AddComponent<Rigidbody>();
            rb.SetMass(180);
            rb.SetConstraints(int(RigidbodyConstraints::FreezeRotation));
            bike.AddComponent<BoxCollider>().size = {0.5f, 0.6f, 1.8f};
            for (float z : {0.7f, -0.7f}) {
                GameObject& wheel =
                    world->CreateObject(z > 0 ? "FrontWheel" : "BackWheel", &bike.transform());
                wheel.SetLayer(layers::Wheels);
                wheel.transform().SetLocalPosition({0, -0.42f, z});
                wheel.AddComponent<SphereCollider>().radius = 0.33f;
            }
            bike.AddComponent<BenchRider>().wanted = 14.0f + float(i % 3);
        }
        GameObject& cam = world->CreateObject("VehicleCam");
        cam.AddComponent<SmoothFollow>().target = first;
        world->EndBatch();
    }
};

void BM_ComponentLevelFrame(benchmark::State& state) {
    ComponentLevel level;
    for (int i = 0; i < 50; ++i) level.world->Step(kStep);  // settle, and run every Start
    ZoneListener::heard = 0;
    std::uint64_t messages = level.physics->messagesDelivered();
    for (auto _ : state) level.world->Step(kStep);
    double steps = double(state.iterations());
    state.counters["messages/step"] = double(level.physics->messagesDelivered() - messages) / steps;
    state.counters["zone msgs/step"] = double(ZoneListener::heard) / steps;
    state.counters["touching"] = double(level.physics->physics().TouchingPairCount());
}
BENCHMARK(BM_ComponentLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
