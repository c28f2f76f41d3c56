#pragma once
// A test world with the engine (physics included), UI and gameplay classes registered, a 1280 x 720 screen, a
// clean input state and the cross-scene values these components read reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/SceneDocument.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Input.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/GameManager.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/Train_Trig.h"
#include "tests/support/TestWorld.h"
#include "ui/AlphaFadeScript.h"
#include "ui/RegisterUi.h"

namespace uianim {

class AnimTest : public ::testing::Test {
protected:
    explicit AnimTest(float dt = 1.0f / 60.0f) : tw(dt) {
        Install(tw);
        engine::Log::SetConsole(nullptr, nullptr);
        StaticVariables::Reset();
        GameManager::PresentLevel = 1;
        MapControllDummy::instPlayerIcon = {};
    }
    // The engine's list brings the physics components; the test world already runs physics.
    static void Install(engine::testing::TestWorld& tw) {
        engine::RegisterEngineComponents(tw.registry());
        RegisterUi(tw.registry());
        RegisterGameplay(tw.registry());
        tw.world().MakeCurrent();
    }
    engine::World& world() { return tw.world(); }

    // Builds a document's objects (text) into the world; fails the test on error.
    std::vector<engine::GameObject*> Build(const std::string& text, const char* name = "fixture.json") {
        auto doc = engine::ParseDocument(text, name);
        EXPECT_TRUE(doc) << doc.error();
        if (!doc) return {};
        auto built = engine::BuildObjects(
            world(), *doc, {name, std::string(HR_SOURCE_DIR) + "/tests/gameplay/presentation/assets", ""});
        EXPECT_TRUE(built) << built.error();
        return built ? *built : std::vector<engine::GameObject*>{};
    }
    engine::GameObject* Prefab(const char* name) {
        return engine::InstantiatePrefab(world(), name,
                                         std::string(HR_SOURCE_DIR) + "/tests/gameplay/presentation/assets");
    }
    engine::GameObject& At(const char* path) {
        engine::GameObject* go = world().FindByPath(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }

    engine::testing::TestWorld tw;
};

}  // namespace uianim
