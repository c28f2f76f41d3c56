#pragma once
// A world with a deterministic clock for component tests: 1/60 s frames, time at 0. Tests register
// the classes they need on registry() (or call a module's Register list).
#include <cmath>

#include "engine/EngineSystems.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine::testing {

class TestWorld {
public:
    explicit TestWorld(float dt = 1.0f / 60.0f) : dt_(dt), world_(registry_) {
        Time::Reset();
        InstallEngineSystems(world_);
    }
    Registry& registry() { return registry_; }
    World& world() { return world_; }
    GameObject& Spawn(std::string name, Transform* parent = nullptr) { return world_.CreateObject(std::move(name), parent); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_.Step(dt_);
    }
    // Runs whole frames until `seconds` of unscaled time have passed.
    void Advance(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / dt_ - 1e-3));
        Step(frames);
    }

private:
    float dt_;
    Registry registry_;
    World world_;
};

}  // namespace engine::testing
