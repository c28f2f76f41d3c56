// One fixed step of a level-like world: 300 static boxes over a 1 km square (one of them the ground),
// 50 trigger zones on the riding lines, 20 bike-like compound bodies driving through them. The step
// includes draining the trigger events and handing each to the receivers of both colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kWorldLayer = 0, kBikeLayer = 8, kWheelLayer = 9, kZoneLayer = 10;

struct LevelWorld {
    PhysicsWorld world;
    std::vector<BodyId> bikes;
    std::vector<int> received;  // messages per receiver, indexed by collider user data
    std::size_t events = 0;

    LevelWorld() {
        world.SetLayersMeet(kWheelLayer, kWorldLayer, false);
        world.SetLayersMeet(kWheelLayer, kZoneLayer, false);
        world.SetLayersMeet(kZoneLayer, kWorldLayer, false);
        std::uint64_t user = 0;
        ColliderDesc ground;
        ground.size = {1000, 1, 1000};
        ground.pose.position = {0, -0.5f, 0};
        ground.userData = user++;
        world.AddCollider(ground);
        // Buildings on a grid, clear of the riding lines at z = 20 * k.
        for (int i = 0; i < 299; ++i) {
            ColliderDesc b;
            b.size = {8, 6 + float(i % 5) * 4, 8};
            float x = -480 + float(i % 23) * 42, z = -470 + float(i / 23) * 75 + 10;
            b.pose.position = {x, b.size.y / 2, z};
            b.userData = user++;
            world.AddCollider(b);
        }
        for (int i = 0; i < 50; ++i) {
            ColliderDesc z;
            z.isTrigger = true;
            z.layer = kZoneLayer;
            z.size = {4, 4, 10};
            z.pose.position = {-100 + float(i % 10) * 25, 2, float(i / 10 - 2) * 20 - 200};
            z.userData = user++;
            world.AddCollider(z);
        }
        for (int i = 0; i < 20; ++i) {
            BodyDesc d;
            d.mass = 180;
            d.canSleep = false;
            d.pose.position = {-120 + float(i % 4) * 3, 0.75f, float(i % 5 - 2) * 20 - 200};
            d.pose.rotation = Quaternion::Euler(0, 90, 0);
            BodyId b = world.AddBody(d);
            ColliderDesc chassis;
            chassis.size = {0.5f, 0.6f, 1.8f};
            chassis.layer = kBikeLayer;
            chassis.userData = user++;
            world.AddCollider(chassis, b);
            for (float z : {0.7f, -0.7f}) {
                ColliderDesc wheel;
                wheel.type = ShapeType::Sphere;
                wheel.radius = 0.33f;
                wheel.pose.position = {0, -0.42f, z};
                wheel.layer = kWheelLayer;
                wheel.userData = user++;
                world.AddCollider(wheel, b);
            }
            // Kept upright and on its line, as the riding assist would.
            world.SetFreeze(b, kFreezeRotation);
            bikes.push_back(b);
        }
        received.assign(user, 0);
    }

    void Drive(int step) {
        for (std::size_t i = 0; i < bikes.size(); ++i) {
            BodyId b = bikes[i];
            Vector3 v = world.Velocity(b);
            float wanted = 14.0f + float(i % 3);
            Vector3 fwd = world.BodyPose(b).rotation * Vector3::Forward();
            // Throttle towards the wanted speed; the rider's grip keeps the bike on its line.
            world.AddForce(b, fwd * ((wanted - Dot(v, fwd)) * 2.0f), ForceMode::Acceleration);
            Vector3 side = Cross(Vector3::Up(), fwd);
            world.AddForce(b, side * -Dot(v, side), ForceMode::VelocityChange);
            // Ride out and back along the line of zones.
            if (step % 1000 == 500)
                world.Teleport(b, {world.BodyPose(b).position, Quaternion::Euler(0, -90, 0)});
            if (step % 1000 == 0)
                world.Teleport(b, {world.BodyPose(b).position, Quaternion::Euler(0, 90, 0)});
        }
    }

    void Deliver() {
        for (const TriggerEvent& e : world.TakeEvents()) {
            ++received[e.userA];
            ++received[e.userB];
            ++events;
        }
    }
};

void BM_LevelFixedStep(benchmark::State& state) {
    LevelWorld level;
    int step = 1;
    for (int i = 0; i < 50; ++i, ++step) {  // settle on the ground first
        level.Drive(step);
        level.world.Step(kStep);
        level.Deliver();
    }
    level.events = 0;
    for (auto _ : state) {
        level.Drive(step++);
        level.world.Step(kStep);
        level.Deliver();
    }
    state.counters["events/step"] = benchmark::Counter(double(level.events) / double(state.iterations()));
    state.counters["touching"] = double(level.world.TouchingPairCount());
}
BENCHMARK(BM_LevelFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
