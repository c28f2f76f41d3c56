#pragma once
// A world with a deterministic clock for component tests: 1/60 s frames, time at 0. Tests register
// the classes they need on registry() (or call a module's Register list). Whatever a case sets in
// the engine's process-wide state (engine/ProcessState.h) lasts until its world ends.
#include <cmath>

#include "engine/EngineSystems.h"
#include "engine/ProcessState.h"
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
    // The world ends as a scene does (every OnDestroy runs, so no singleton's Instance outlives it),
    // then the process-wide state is put back for the next case in this process.
    ~TestWorld() {
        world_.DestroyAllObjects();
        ResetProcessState();
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;
    Registry& registry() { return registry_; }
    World& world() { return world_; }
    GameObject& Spawn(std::string name, Transform* parent = nullptr) {
        return world_.CreateObject(std::move(name), parent);
    }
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
