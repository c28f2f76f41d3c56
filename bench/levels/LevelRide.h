#pragma once
// The real playing scene during a level: "GameSceneLevels" built from its document with every
// component live, the bike spawned and ridden (throttle open) in the mission area with the timer,
// minimap, chase camera and objectives running. Frame() steps it one 1/60 s frame; every 4 s the bike
// goes back to the start of the road with the clock wound back, so the ride stays on the passes and
// the level never ends.
#include <string>

#include "app/Modules.h"
#include "engine/EngineSystems.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Result.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/model/ModelLibrary.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerScript.h"

namespace bench {

inline const std::string kAssets = std::string(HR_SOURCE_DIR) + "/assets";

// What the program reads from its assets folder before the first scene: the looks of meshes and
// skies, and where models and clips are found.
inline void UseGameAssets() {
    (void)engine::MaterialLibrary::Load(kAssets + "/materials.json");
    engine::ModelLibrary::SetRoot(kAssets);
    engine::AudioClipLibrary::SetRoot(kAssets);
}

struct LevelRide {
    engine::Registry registry;
    engine::World world{registry};
    engine::GameObject* bike = nullptr;
    float timeBefore = 0;
    int frames = 0;

    LevelRide() {
        engine::Log::SetConsole(nullptr, nullptr);
        engine::Log::SetMemoryLimit(1000);
        RegisterAllComponents(registry);
        engine::Time::Reset();
        engine::InstallEngineSystems(world);
        UseGameAssets();
    }
    ~LevelRide() { engine::PlayerPrefs::Close(); }

    engine::Result<void> Start(int level) {
        using namespace engine;
        StaticVariables::Reset();
        StaticVariables::my_levelSelected = level;
        StaticVariables::my_charactedSelected = 1;
        StaticVariables::my_bikeSelected = 1;
        const std::string& assets = kAssets;
        LoadUiSkin(assets);
        auto doc = ReadDocument(assets + "/scenes/GameSceneLevels.json", "scenes/GameSceneLevels.json");
        if (!doc) return Fail(doc.error());
        world.BeginBatch();
        auto built =
            BuildObjects(world, (*doc)["objects"], BuildOptions{"scenes/GameSceneLevels.json", assets, ""});
        world.EndBatch();
        if (!built) return Fail(built.error());
        const float dt = 1.0f / 60;
        world.Step(dt);
        GameManager* gm = GameManager::Instance.Get();
        if (!gm) return Fail("no GameManager");
        gm->Spawn_MyPlayer_withBike();
        world.Step(dt);
        bike = gm->Player.Get();
        if (!bike) return Fail("no bike");
        Teleport(*bike, {0, 1, 80});  // through the gate into the mission area
        for (int i = 0; i < 250; ++i) world.Step(dt);
        Teleport(*bike, {0, 1, 95});
        // An even level's help page comes again at the gate: closed after the bike is past it.
        for (int i = 0; i < 30; ++i) world.Step(dt);
        gm->OffHelpPage();
        if (auto* m = bike->GetComponent<Motorbike>()) m->SetThrottle(0.6f);
        timeBefore = TimerScript::myScript ? TimerScript::myScript->TimeInSec : 0;
        return Ok();
    }

    void Frame() {
        world.Step(1.0f / 60);
        // A help page that opens on the way (an even level's, at its gate) is closed at once: the
        // ride goes on as a player's would after "GOT IT".
        if (GameManager* gm = GameManager::Instance.Get())
            if (engine::GameObject* page = gm->InstrutionsPage.Get(); page && page->activeInHierarchy())
                gm->OffHelpPage();
        if (++frames % 240 == 0) {
            engine::Teleport(*bike, {0, 1, 95});
            if (TimerScript* t = TimerScript::myScript.Get()) t->TimeInSec = timeBefore;
        }
    }
};

}  // namespace bench
