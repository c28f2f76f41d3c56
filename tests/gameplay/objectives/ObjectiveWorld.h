#pragma once
// A small world with real physics for the level objectives: a mission controller with its end pages,
// and helpers that make trigger zones, a riding bike (tag "Vehicle", with Bike_Trig) and a hero on
// foot (tag "MyChar"). Contacts come from real physics steps after a teleport.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/Bike_Trig.h"
#include "gameplay/GameManager.h"
#include "gameplay/HeroResponse.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/StaticVariables.h"
#include "tests/support/TestWorld.h"

namespace objectives_test {

// Colliders wake with their shape only when the batch that made them closes.
struct Batch {
    engine::World& w;
    explicit Batch(engine::World& world) : w(world) { w.BeginBatch(); }
    ~Batch() { w.EndBatch(); }
};

struct ObjectiveWorld : ::testing::Test {
    engine::testing::TestWorld tw;
    GameManager* gm = nullptr;
    engine::GameObject *complete = nullptr, *wasted = nullptr, *character = nullptr;
    engine::GameObject* hero = nullptr;

    ObjectiveWorld() {
        engine::Log::SetConsole(nullptr, nullptr);
        engine::PlayerPrefs::Close();
        StaticVariables::Reset();
        GameManager::Instance = {};
        Bike_Trig::count = 0;
        engine::RegisterEngineComponents(tw.registry());
        RegisterGameplay(tw.registry());
    }
    ~ObjectiveWorld() override { engine::PlayerPrefs::Close(); }

    // The controller of a level, with the pages the objectives end on and the chosen hero model.
    void Controller(int level, int heroNumber = 1) {
        StaticVariables::my_levelSelected = level;
        StaticVariables::my_charactedSelected = heroNumber;
        complete = &Obj("LevelComplete_UI", false);
        wasted = &Obj("WastedPage_UI", false);
        character = &Obj("Character", false);
        auto& holder = Obj("GameManager", false);
        gm = &holder.AddComponent<GameManager>();
        gm->LevelComplete_UI = complete;
        gm->WastedPage_UI = wasted;
        gm->Character = character;
        hero = &Hero("Hero1", {0, 0, -50}, &character->transform());
        for (int h = 1; h <= 6; ++h)
            gm->Heroes.push_back(h == 1 ? hero : &Obj("Hero" + std::to_string(h), false));
        holder.SetActive(true);
        tw.Step();
    }

    engine::GameObject& Obj(const std::string& name, bool active = true,
                            engine::Transform* parent = nullptr) {
        engine::GameObject& go = tw.Spawn(name, parent);
        go.SetActive(active);
        return go;
    }

    // A trigger box on the zones layer, carrying the objective T.
    template <typename T>
    T& Zone(const std::string& name, engine::Vector3 at, const std::string& tag = "Untagged",
            float size = 4) {
        Batch batch(tw.world());
        engine::GameObject& go = Obj(name);
        go.SetTag(tag);
        go.SetLayer(engine::layers::Zones);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = {size, size, size};
        box.isTrigger = true;
        return go.AddComponent<T>();
    }
    engine::GameObject& TagZone(const std::string& name, engine::Vector3 at, const std::string& tag) {
        Batch batch(tw.world());
        engine::GameObject& go = Obj(name);
        go.SetTag(tag);
        go.SetLayer(engine::layers::Zones);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = {3, 3, 3};
        box.isTrigger = true;
        return go;
    }

    // A floating body (no gravity) so that it stays where it is put.
    engine::GameObject& Body(const std::string& name, const std::string& tag, int layer, engine::Vector3 at,
                             engine::Transform* parent = nullptr) {
        Batch batch(tw.world());
        engine::GameObject& go = Obj(name, true, parent);
        go.SetTag(tag);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        auto& rb = go.AddComponent<engine::Rigidbody>();
        rb.SetUseGravity(false);
        go.AddComponent<engine::BoxCollider>().size = {0.6f, 1, 1.8f};
        return go;
    }
    engine::GameObject& Bike(engine::Vector3 at = {0, 0, -100}) {
        engine::GameObject& go = Body("Vehicle", "Vehicle", engine::layers::BikeBody, at);
        go.AddComponent<Bike_Trig>();
        return go;
    }
    engine::GameObject& Hero(const std::string& name, engine::Vector3 at,
                             engine::Transform* parent = nullptr) {
        engine::GameObject& go = Body(name, "MyChar", engine::layers::Player, at, parent);
        go.AddComponent<HeroResponse>();
        return go;
    }

    void MoveTo(engine::GameObject& go, engine::Vector3 at) {
        engine::Teleport(go, at);
        tw.Step(2);
    }
};

}  // namespace objectives_test
