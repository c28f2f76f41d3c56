/*
 * Gives the component tests a ready world: building a PhysicsFixture registers the physics
 * components, installs the physics system and keeps a reference to it, and its helpers then spawn
 * box objects into that world. Probe is a behaviour that a test can attach to an object to record
 * which triggers it hears.
 */
#pragma once
// A test world with the physics components registered and installed, one fixed step per frame.
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

namespace engine::testing {

// Records the trigger messages its object hears, as "+Other" / "-Other".
class Probe : public Behaviour {
public:
    std::vector<std::string> heard;
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        heard.push_back("+" + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        heard.push_back("-" + other.gameObject().name());
    }
};

struct PhysicsFixture {
    TestWorld tw{0.02f};
    // Must stay declared after tw: members are initialized in declaration order, and Install needs
    // a finished TestWorld.
    PhysicsSystem& physics;

    PhysicsFixture() : physics(Install(tw)) { Log::SetConsole(nullptr, nullptr); }
    static PhysicsSystem& Install(TestWorld& tw) {
        RegisterPhysicsComponents(tw.registry());
        return InstallPhysics(tw.world());
    }
    World& world() { return tw.world(); }

    GameObject& Box(const std::string& name, Vector3 position, Vector3 size, int layer, bool trigger,
                    Transform* parent = nullptr) {
        // The batch stays open until the size and trigger flag, which are plain fields, have their
        // values.
        world().BeginBatch();
        GameObject& go = tw.Spawn(name, parent);
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        world().EndBatch();
        return go;
    }
    // One unit thick and centred at y = -0.5, so its top surface lies at y = 0.
    GameObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {400, 1, 400}, layers::Ground, false); }
};

}  // namespace engine::testing
