#pragma once
// A hero model walking on its Animator, read from the game's assets: what the pose benches measure.
#include <string>

#include "engine/RegisterEngine.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/model/Animator.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace bench {

struct WalkingHero {
    engine::testing::TestWorld tw;
    engine::Animator* anim = nullptr;

    WalkingHero() {
        engine::ModelLibrary::Clear();
        engine::ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
        engine::RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
        engine::GameObject& hero = tw.Spawn("Hero");
        tw.Spawn("Model", &hero.transform()).AddComponent<engine::MeshRenderer>().model =
            engine::AssetRef{"model:Hero2"};
        anim = &hero.AddComponent<engine::Animator>();
        anim->measureSpeed = false;
        anim->speed = 2;
        engine::Time::deltaTime = 1.0f / 60;
        anim->Update();  // the model is read once
    }
    ~WalkingHero() { engine::ModelLibrary::Clear(); }
};

}  // namespace bench
